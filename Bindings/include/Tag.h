#pragma once

#include "ParseEvent.h"

// An end tag, and the base of StartTag. The name is the start of the storage the tag owns.
class Tag : public ParseEvent {
public:
    Tag(ParseEventType type, std::string storage);

    const char* getName() const override { return storage.c_str(); }

protected:
    friend class XmlParser;

    std::string storage;
};
