#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "ParseEventType.h"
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

    // Takes the next event; false (and "parse error") when the parser fails.
    bool readParseEvent();
    // Takes events up to and including the end tag of the element entered last, skipping nested
    // elements on the way without recursion.
    void skipToEndTag();
    // The next character data of the current element (valid until the next event is taken), the
    // empty text when the element holds none, null on a parser failure.
    const char* readString();
    // Numbers are read as by atol, clamped to the width of the value.
    int readInteger();
    long long readLong();
    // True when the text starts with "t" or "T".
    bool readBoolean();
    // The base64 content; an empty array for an element without text, null on a parser failure.
    [[nodiscard]] ByteArray* readByteArray();

    // Attribute values of the start tag entered last.
    const char* getStringAttributeValue(const char* name) const;
    const char* getStringAttributeValueOrDefault(const char* name, const char* fallback) const;
    // A missing attribute is 0; "unbounded" is the largest value.
    int getIntegerAttributeValue(const char* name) const;
    long long getLongAttributeValue(const char* name) const;
    // True only for exactly "true".
    bool getBooleanAttributeValue(const char* name) const;

    void setErrorText(std::string text) { errorText = std::move(text); }

    XmlParser parser;
    std::unique_ptr<ParseEvent> current;
    ParseEventType currentType = ParseEventType::None;
    // The name of the start tag entered last (owned by the current event); null after a text.
    const char* currentName = nullptr;
    size_t currentNameLength = 0;

private:
    void parseFailed();
    // Passes over character data that is not needed, without making events of it.
    void skipCharacterData();

    std::string errorText;
    // Elements entered and not yet left.
    unsigned depth = 0;
};
