/*
 * Default hooks of a data object that write nothing and read nothing.
 */
#include "DataObject.h"

void DataObject::marshallSelf(Marshaller*, XmlName, unsigned) const {}

void DataObject::unmarshallSelf(Unmarshaller*) {}
