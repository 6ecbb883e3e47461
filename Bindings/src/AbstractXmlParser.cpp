/*
 * Defines the destructor of the parser interface out of line.
 */
#include "AbstractXmlParser.h"

AbstractXmlParser::~AbstractXmlParser() = default;
