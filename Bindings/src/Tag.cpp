#include "Tag.h"

Tag::Tag(ParseEventType type, std::unique_ptr<char[]> storage) : ParseEvent(type, nullptr), storage(std::move(storage)) {}
