#pragma once

#include <memory>

#include "ParseEventType.h"

// One event of the pull parser: character data, a comment, a declaration or instruction (with
// their text), or a tag (see Tag and StartTag).
class ParseEvent {
public:
    // The event keeps the text it is given (null for tags and the end of the document).
    ParseEvent(ParseEventType type, std::unique_ptr<char[]> text);
    ParseEvent(const ParseEvent&) = delete;
    ParseEvent& operator=(const ParseEvent&) = delete;
    virtual ~ParseEvent();

    // The tag name; null for events that are not tags.
    virtual const char* getName() const;
    // The value of the first attribute of that name; null when there is none.
    virtual const char* getAttribute(const char* name) const;

    ParseEventType getType() const { return type; }
    const char* getText() const { return text.get(); }

private:
    ParseEventType type;
    std::unique_ptr<char[]> text;
};
