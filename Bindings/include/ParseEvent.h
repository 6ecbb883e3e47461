#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "ParseEventType.h"

// One event of the pull parser: character data, a comment, a declaration or instruction (with
// their text), or a tag (see Tag and StartTag).
class ParseEvent {
public:
    // An event without text: a tag or the end of the document.
    explicit ParseEvent(ParseEventType type);
    ParseEvent(ParseEventType type, std::string text);
    ParseEvent(const ParseEvent&) = delete;
    ParseEvent& operator=(const ParseEvent&) = delete;
    virtual ~ParseEvent();

    // The tag name; null for events that are not tags.
    virtual const char* getName() const;
    // The tag's namespace: always null, since names are not split at a prefix ("xsi:type" is one
    // ordinary name).
    virtual const char* getNamespace() const;
    // The value of the first attribute of that name; null when there is none.
    virtual const char* getAttribute(const char* name) const;

    ParseEventType getType() const { return type; }
    // The text; null for tags and the end of the document.
    const char* getText() const { return hasText ? text.get() : nullptr; }

private:
    // The parser refills events that were given back to it instead of making new ones.
    friend class XmlParser;

    ParseEventType type;
    bool hasText;
    // Made by the parser, so its class follows from its type: a start tag is a StartTag, an
    // end tag a Tag, any other event a plain ParseEvent.
    bool madeByParser = false;
    // The text and its NUL, in storage that is kept, and grown when needed, as the parser
    // refills the event.
    std::unique_ptr<char[]> text;
    size_t capacity = 0;

    void setText(const char* begin, size_t n);
};
