#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ParseEventType.h"
#include "XmlName.h"
#include "XmlParser.h"

class ByteArray;
class ParseEvent;

// A cursor over the pull parser for the protocol reader: it moves from start tag to start tag,
// reads attribute values and element texts, and skips what is not needed. It is lenient: a
// parser failure stops the element being read and the enclosing ones go on from where the parser
// stopped. Elements nest at most MaxDepth deep; a deeper element is skipped as a parse error.
class AbstractKXMLUnmarshaller {
public:
    static constexpr unsigned MaxDepth = 64;

    // The text is not owned and must stay unchanged until reading is over.
    explicit AbstractKXMLUnmarshaller(const char* text);
    AbstractKXMLUnmarshaller(const AbstractKXMLUnmarshaller&) = delete;
    AbstractKXMLUnmarshaller& operator=(const AbstractKXMLUnmarshaller&) = delete;
    virtual ~AbstractKXMLUnmarshaller();

    // Enters the next start tag inside the current element, passing over character data,
    // comments and declarations; false at an end tag, the end of the document, a parser failure
    // or an element nested too deep (none of which is taken).
    bool nextStartTag();

    // The last error: "parse error" or the text of a missing root; null while there was none.
    const char* getErrorText() const { return errorText.empty() ? nullptr : errorText.c_str(); }

protected:
    // The name of an element with its length, compared with the schema's names length first.
    struct ElementName {
        const char* text;
        size_t length;

        template <size_t N>
        bool is(const char (&name)[N]) const
        {
            return length == N - 1 && std::memcmp(text, name, N - 1) == 0;
        }
    };

    // The name of the start tag entered last; empty after a text.
    ElementName currentElement() const { return {currentName == nullptr ? "" : currentName, currentNameLength}; }

    // Takes events up to and including the end tag of the element entered last, skipping nested
    // elements on the way without recursion.
    void skipToEndTag();
    // The next character data of the current element (valid until the next text is read), the
    // empty text when the element holds none, null on a parser failure.
    const char* readString();
    // Numbers are read as by atol, clamped to the width of the value.
    int readInteger();
    long long readLong();
    // True when the text starts with "t" or "T".
    bool readBoolean();
    // The base64 content; an empty array for an element without text, null on a parser failure.
    [[nodiscard]] ByteArray* readByteArray();

    // Attribute values of the start tag entered last; a text stays valid until the next value or
    // text is read.
    const char* getStringAttributeValue(XmlName name);
    const char* getStringAttributeValueOrDefault(XmlName name, const char* fallback);
    // A missing attribute is 0; "unbounded" is the largest value.
    int getIntegerAttributeValue(XmlName name);
    long long getLongAttributeValue(XmlName name);
    // True only for exactly "true".
    bool getBooleanAttributeValue(XmlName name);

    void setErrorText(std::string text) { errorText = std::move(text); }

    XmlParser parser;
    ParseEventType currentType = ParseEventType::None;
    // The name of the start tag entered last (in the text, not NUL-terminated); null after a text.
    const char* currentName = nullptr;
    size_t currentNameLength = 0;

private:
    // A text or value as it stands in the text or decoded, NUL-terminated or not.
    struct Content {
        const char* text;
        size_t length;
    };

    void parseFailed();
    // Takes the token peeked last as the current event.
    void take(const XmlParser::Token& token);
    // Passes over character data that is not needed, without making tokens of it.
    void skipCharacterData();
    // The next character data of the current element as readString finds it, without a copy;
    // null text on a parser failure.
    Content readContent();
    // The value of the first attribute of that name, decoded; null text when there is none.
    Content attributeValue(XmlName name);
    // The content as a NUL-terminated text, in storage when it does not end so in place.
    const char* terminated(Content content);

    std::string errorText;
    // The attributes of the start tag entered last, taken over from the parser.
    std::vector<XmlParser::RawAttribute> attributes;
    // Decoded attribute values and copied texts.
    std::string storage;
    // Elements entered and not yet left.
    unsigned depth = 0;
};
