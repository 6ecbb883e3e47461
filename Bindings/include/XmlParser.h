#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AbstractXmlParser.h"
#include "ParseEventType.h"

class ParseEvent;
class StartTag;
class Tag;

// A one-pass pull parser over a NUL-terminated text, for the subset of XML the protocol needs:
// elements, attributes in single or double quotes, self-closing tags, character data, CDATA
// sections, comments, processing instructions and declarations. Character data and attribute
// values come out with the predefined entities and character references decoded (a reference it
// cannot decode is kept as written); CDATA content comes out as it stands. Names are not split
// at namespaces and end tags are not matched against start tags.
class XmlParser : public AbstractXmlParser {
public:
    // Error codes (getParseError).
    static constexpr int BadName = 1000;
    static constexpr int BadComment = 1001;
    static constexpr int UnexpectedEnd = 1002;
    static constexpr int BadCdata = 1003;
    static constexpr int BadEndTag = 1004;
    static constexpr int MissingEquals = 1005;
    static constexpr int BadEmptyTag = 1007;
    static constexpr int BadAttributeName = 1008;
    static constexpr int UnquotedValue = 1010;
    static constexpr int NoError = 9999;

    // The text is not owned and must stay unchanged while the parser is used; null reads as an
    // empty document.
    explicit XmlParser(const char* text);
    ~XmlParser() override;

    [[nodiscard]] std::unique_ptr<ParseEvent> read() override;
    ParseEvent* peek() override;
    // Gives back an event that read handed over, once the caller is done with it: the next event
    // of its kind reuses its storage instead of allocating. Events not made by this parser's
    // class are simply deleted.
    void recycle(std::unique_ptr<ParseEvent> event);
    // When the next event is character data outside CDATA that ends well, passes over it
    // without making it and answers true; otherwise changes nothing and answers false.
    bool skipCharacterData();

    // The result of the last peek: NoError, or why it failed; 0 before the first peek.
    int getParseError() const { return parseError; }
    // Index of the next unread byte.
    size_t getPosition() const { return position; }

private:
    // The cursor of the protocol reader walks the tokens directly, without event objects.
    friend class AbstractKXMLUnmarshaller;

    // One attribute as it stands in the text; its value may hold references.
    struct RawAttribute {
        const char* name;
        uint32_t nameLength;
        uint32_t valueLength;
        const char* value;
        bool hasReference;
    };
    // The next event as views: a tag's name and a start tag's attributes point into the text, an
    // event's text into the text or, for character data with references, into decoded.
    struct Token {
        ParseEventType type = ParseEventType::None;
        const char* text = nullptr;
        size_t length = 0;
        bool selfClosing = false;
        std::vector<RawAttribute> attributes;
    };

    // Copies n bytes to out with their references decoded; answers the bytes written, never more
    // than n.
    static size_t decodeReferences(const char* in, size_t n, char* out);

    // The next token, the same one until it is taken; null (and the error) on failure.
    const Token* peekToken();
    void takeToken() { tokenPending = false; }

    char current() const { return text[position]; }
    bool atEnd() const { return current() == '\0'; }
    void skipWhitespace();
    // Reads a name at the position; on failure sets the error and answers false.
    bool readName(size_t& start, size_t& end);
    bool fail(int code);
    // Each fills the token from the position; false (and the error) on failure.
    bool parseToken();
    bool parseMarkup();
    bool parseCharacterData();
    bool parseBang();
    bool parseComment();
    bool parseCdata();
    bool parseDeclaration();
    bool parseInstruction();
    bool parseEndTag();
    bool parseStartTag();
    bool parseAttribute();
    void setToken(ParseEventType type, const char* begin, size_t n);

    // An event of the token, refilled from a given-back one where there is one.
    std::unique_ptr<ParseEvent> makeEvent();
    std::unique_ptr<ParseEvent> makeText();
    std::unique_ptr<ParseEvent> makeEndTag();
    std::unique_ptr<ParseEvent> makeStartTag();

    const char* text;
    size_t position = 0;
    int parseError = 0;
    Token token;
    bool tokenPending = false;
    std::string decoded;
    std::unique_ptr<ParseEvent> pending;
    // A self-closing tag's end tag comes next; its name is the start tag's.
    bool closePending = false;
    size_t closeStart = 0;
    size_t closeLength = 0;
    // One given-back event of each kind.
    std::unique_ptr<ParseEvent> spareText;
    std::unique_ptr<Tag> spareEndTag;
    std::unique_ptr<StartTag> spareStartTag;
};
