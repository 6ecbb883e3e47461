#include "ParseEvent.h"

ParseEvent::ParseEvent(ParseEventType type, std::unique_ptr<char[]> text) : type(type), text(std::move(text)) {}

ParseEvent::~ParseEvent() = default;

const char* ParseEvent::getName() const
{
    return nullptr;
}

const char* ParseEvent::getAttribute(const char*) const
{
    return nullptr;
}
