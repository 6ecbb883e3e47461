#include "ParseEvent.h"

ParseEvent::ParseEvent(ParseEventType type) : type(type), hasText(false) {}

ParseEvent::ParseEvent(ParseEventType type, std::string text) : type(type), hasText(true), text(std::move(text)) {}

ParseEvent::~ParseEvent() = default;

const char* ParseEvent::getName() const
{
    return nullptr;
}

const char* ParseEvent::getNamespace() const
{
    return nullptr;
}

const char* ParseEvent::getAttribute(const char*) const
{
    return nullptr;
}
