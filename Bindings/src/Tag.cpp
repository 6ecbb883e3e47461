/*
 * Passes the type on to ParseEvent without text and keeps storage itself.
 */
#include "Tag.h"

Tag::Tag(ParseEventType type, std::string storage) : ParseEvent(type), storage(std::move(storage)) {}
