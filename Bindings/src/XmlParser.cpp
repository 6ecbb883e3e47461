/*
 * Splits a NUL-terminated XML text into events, one per call. peek parses the next event into
 * pending and read hands it over, so that a caller can look before it takes. The text is not
 * copied and must outlive the parser; position moves through it and comes to rest at the NUL. A
 * self-closing tag yields a start tag and, on the next parse, an end tag. A failure gives a null
 * event and a code in parseError. Events given back through recycle are filled again instead of
 * allocated.
 */
#include "XmlParser.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <typeinfo>

#include "StartTag.h"

namespace {

enum CharClass : unsigned char { NameStart = 1, NameChar = 2, Space = 4 };

constexpr std::array<unsigned char, 256> charClasses()
{
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // Bytes from 0x80 up count as letters, so UTF-8 names pass without being decoded.
        if (letter || c == '_' || c == ':' || c >= 0x80) {
            table[c] |= NameStart | NameChar;
        }
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            table[c] |= NameChar;
        }
    }
    // NUL stays 0, in no class at all, which is what stops skipWhitespace and readName at the end
    // of the text.
    table[' '] = table['\t'] = table['\n'] = table['\r'] = Space;
    return table;
}

constexpr std::array<unsigned char, 256> classes = charClasses();

// Where a run of character data ends (at the first "<" or NUL) and whether it holds a "&".
struct TextRun {
    const char* end;
    bool hasReference;
};

// Finds the run that starts at p sixteen bytes a step. The loads are aligned, so none of them
// reaches into a page the text does not touch; the bytes they read before p and past the NUL are
// never used, which the address sanitizer cannot see, hence its exemption.
__attribute__((no_sanitize_address)) TextRun scanTextRun(const char* p)
{
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i nul = _mm_setzero_si128();
    const __m128i amp = _mm_set1_epi8('&');
    // For p at an address ending in hex 5, offset is 5 and the first block begins five bytes
    // before p.
    const auto offset = static_cast<unsigned>(reinterpret_cast<uintptr_t>(p) & 15);
    const char* block = p - offset;
    bool hasReference = false;
    for (unsigned skip = offset;; skip = 0, block += 16) {
        const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
        const auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lt), _mm_cmpeq_epi8(bytes, nul))));
        auto references = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, amp)));
        // Shifting right and back left clears the lowest skip bits, those of the bytes before p:
        // 0b100100 with skip 3 leaves 0b100000.
        references = references >> skip << skip;
        if (const unsigned wanted = ends >> skip << skip) {
            const unsigned at = static_cast<unsigned>(__builtin_ctz(wanted));
            // Only the references before the end count.
            return {block + at, hasReference || (references & ((1u << at) - 1)) != 0};
        }
        hasReference = hasReference || references != 0;
    }
}

bool is(char c, CharClass charClass)
{
    // Without the cast a byte from 0x80 up would be a negative index where char is signed.
    return (classes[static_cast<unsigned char>(c)] & charClass) != 0;
}

// Expects a code of at most 0x10FFFF and room for four bytes. The lead byte tells the length and
// each further byte carries six bits: 0xE9 becomes 0xC3 0xA9.
size_t encodeUtf8(unsigned long code, char* out)
{
    if (code < 0x80) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code >> 6));
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code >> 12));
        out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (code >> 18));
    out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}

// Decodes the reference that starts at in[0] ("&") and ends before end. On success writes its
// bytes to out and answers how many input bytes it used; 0 when it is no reference this parser
// knows, so that it is kept as written.
size_t decodeReference(const char* in, const char* end, char* out, size_t& written)
{
    // The names include the semicolon, so "&lt" without one is no match and stays as written.
    static constexpr struct {
        const char* name;
        char value;
    } entities[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
    const size_t available = static_cast<size_t>(end - in) - 1;
    for (const auto& entity : entities) {
        const size_t n = std::strlen(entity.name);
        if (n <= available && std::memcmp(in + 1, entity.name, n) == 0) {
            out[0] = entity.value;
            written = 1;
            return n + 1;
        }
    }
    if (available < 3 || in[1] != '#') {
        return 0;
    }
    // Only a small x starts a hexadecimal number; "&#X41;" fails on its X below and is kept.
    const bool hex = in[2] == 'x';
    const char* p = in + (hex ? 3 : 2);
    unsigned long code = 0;
    size_t digits = 0;
    for (; p < end && *p != ';'; ++p, ++digits) {
        int digit;
        if (*p >= '0' && *p <= '9') {
            digit = *p - '0';
        } else if (hex && *p >= 'a' && *p <= 'f') {
            digit = *p - 'a' + 10;
        } else if (hex && *p >= 'A' && *p <= 'F') {
            digit = *p - 'A' + 10;
        } else {
            return 0;
        }
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
        // Tested after each digit, so code cannot overflow, however many digits follow.
        if (code > 0x10FFFF) {
            return 0;
        }
    }
    // Refused are a number without its semicolon or digits, a NUL, which would cut short the C
    // strings the tags hand out, and surrogates, which UTF-8 does not encode.
    const bool valid = p < end && digits > 0 && code != 0 && (code < 0xD800 || code > 0xDFFF);
    if (!valid) {
        return 0;
    }
    written = encodeUtf8(code, out);
    return static_cast<size_t>(p - in) + 1;
}

// Copies n bytes to out with their references decoded; answers the bytes written, never more
// than n.
size_t decodeInto(const char* in, size_t n, char* out)
{
    const char* end = in + n;
    char* o = out;
    while (in < end) {
        const char* amp = static_cast<const char*>(std::memchr(in, '&', static_cast<size_t>(end - in)));
        const char* runEnd = amp == nullptr ? end : amp;
        std::memmove(o, in, static_cast<size_t>(runEnd - in));
        o += runEnd - in;
        in = runEnd;
        if (amp == nullptr) {
            break;
        }
        size_t written = 0;
        const size_t used = decodeReference(in, end, o, written);
        // An unknown reference gives up only its "&" and the search goes on right behind it, so
        // "&&lt;" becomes "&<".
        if (used == 0) {
            *o++ = *in++;
        } else {
            o += written;
            in += used;
        }
    }
    return static_cast<size_t>(o - out);
}

// A space is 0x20 and so not below the limit: a line break alone passes, one followed by spaces
// does not.
bool onlyControlBytes(const char* text, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x20) {
            return false;
        }
    }
    return true;
}

} // namespace

// A null text reads as the empty one, so that every read of a byte can go straight to the text.
XmlParser::XmlParser(const char* text) : text(text == nullptr ? "" : text) {}

XmlParser::~XmlParser() = default;

std::unique_ptr<ParseEvent> XmlParser::read()
{
    if (!pending) {
        peek();
    }
    // The move leaves pending null, so that the next call parses on. A null answer means a
    // failure, not the end, which has an event of its own.
    return std::move(pending);
}

ParseEvent* XmlParser::peek()
{
    parseError = NoError;
    if (pending) {
        return pending.get();
    }
    // The owed end tag comes before the test for the end, since "<a/>" may be the last thing in
    // the text: start tag, end tag, end document.
    if (closePending) {
        closePending = false;
        pending = makeEndTag(text + closeStart, closeLength);
    } else if (atEnd()) {
        pending = makeEndDocument();
    } else if (current() == '<') {
        // With the "<" passed here even a failed parse has moved on, so the next call does not
        // fail at the same byte.
        ++position;
        pending = parseMarkup();
    } else {
        pending = parseCharacterData();
    }
    return pending.get();
}

// Takes ownership whatever the class. One spare is kept per kind, and the next event of that kind
// overwrites its text, so pointers into a recycled event must not be used again.
void XmlParser::recycle(std::unique_ptr<ParseEvent> event)
{
    if (!event) {
        return;
    }
    // The classes are told apart by the identity of their type information, which needs no
    // comparison of type names; should one class ever have two, its events are only deleted.
    const ParseEvent& given = *event;
    const std::type_info* kind = &typeid(given);
    if (kind == &typeid(StartTag)) {
        spareStartTag.reset(static_cast<StartTag*>(event.release()));
    } else if (kind == &typeid(Tag)) {
        spareEndTag.reset(static_cast<Tag*>(event.release()));
    } else if (kind == &typeid(ParseEvent)) {
        spareText = std::move(event);
    }
}

// Passes over text without building an event and answers whether it did. On false nothing has
// moved, so peek can still report whatever comes next.
bool XmlParser::skipCharacterData()
{
    if (pending || closePending || atEnd() || current() == '<') {
        return false;
    }
    const TextRun run = scanTextRun(text + position);
    if (*run.end == '\0') {
        return false;  // left for peek, which reports it
    }
    position = static_cast<size_t>(run.end - text);
    return true;
}

std::unique_ptr<ParseEvent> XmlParser::makeText(ParseEventType type, const char* begin, size_t n)
{
    // A spare still holds the values of its last use, so type, hasText and text are all set again.
    std::unique_ptr<ParseEvent> event = spareText ? std::move(spareText) : std::make_unique<ParseEvent>(type);
    event->type = type;
    event->hasText = true;
    event->text.assign(begin, n);
    return event;
}

std::unique_ptr<ParseEvent> XmlParser::makeEndTag(const char* name, size_t n)
{
    std::unique_ptr<Tag> tag = spareEndTag ? std::move(spareEndTag) : std::make_unique<Tag>(ParseEventType::EndTag, std::string());
    tag->type = ParseEventType::EndTag;
    tag->storage.assign(name, n);
    return tag;
}

std::unique_ptr<ParseEvent> XmlParser::makeEndDocument()
{
    std::unique_ptr<ParseEvent> event = spareText ? std::move(spareText) : std::make_unique<ParseEvent>(ParseEventType::EndDocument);
    event->type = ParseEventType::EndDocument;
    event->hasText = false;
    event->text.clear();
    return event;
}

std::unique_ptr<StartTag> XmlParser::makeStartTag()
{
    std::unique_ptr<StartTag> tag = spareStartTag ? std::move(spareStartTag) : std::unique_ptr<StartTag>(new StartTag());
    tag->type = ParseEventType::StartTag;
    tag->storage.clear();
    tag->attributes.clear();
    tag->selfClosing = false;
    return tag;
}

ParseEvent* XmlParser::fail(int code)
{
    parseError = code;
    return nullptr;
}

void XmlParser::skipWhitespace()
{
    while (is(current(), Space)) {
        ++position;
    }
}

// Gives the name as offsets, from start up to but not including end. The first byte has the
// narrower class: "a-1" is a name, "1a" is not.
bool XmlParser::readName(size_t& start, size_t& end)
{
    if (atEnd()) {
        fail(UnexpectedEnd);
        return false;
    }
    if (!is(current(), NameStart)) {
        ++position;
        fail(BadName);
        return false;
    }
    start = position++;
    while (is(current(), NameChar)) {
        ++position;
    }
    end = position;
    return true;
}

std::unique_ptr<ParseEvent> XmlParser::parseCharacterData()
{
    const char* begin = text + position;
    const TextRun run = scanTextRun(begin);
    const size_t n = static_cast<size_t>(run.end - begin);
    // Moved before the test, so that text without a following "<" fails once and the next peek
    // finds the end of the document.
    position += n;
    if (*run.end == '\0') {
        fail(UnexpectedEnd);
        return nullptr;
    }
    std::unique_ptr<ParseEvent> event = makeText(ParseEventType::Text, begin, n);
    std::string& data = event->text;
    if (run.hasReference) {
        // makeText has copied the n raw bytes; decoding overwrites them from the source, and the
        // string is cut to the decoded length.
        data.resize(decodeInto(begin, n, data.data()));
    }
    // Judged after decoding, so a run of just "&#10;" is whitespace too.
    if (onlyControlBytes(data.data(), data.size())) {
        event->type = ParseEventType::Whitespace;
    }
    return event;
}

std::unique_ptr<ParseEvent> XmlParser::parseMarkup()
{
    switch (current()) {
    case '\0':
        fail(UnexpectedEnd);
        return nullptr;
    case '!':
        ++position;
        return parseBang();
    case '/':
        ++position;
        return parseEndTag();
    case '?':
        ++position;
        return parseInstruction();
    default:
        return parseStartTag();
    }
}

std::unique_ptr<ParseEvent> XmlParser::parseBang()
{
    if (current() == '-') {
        ++position;
        return parseComment();
    }
    if (current() == '[') {
        ++position;
        return parseCdata();
    }
    return parseDeclaration();
}

std::unique_ptr<ParseEvent> XmlParser::parseComment()
{
    if (atEnd()) {
        fail(UnexpectedEnd);
        return nullptr;
    }
    if (current() != '-') {
        ++position;
        fail(BadComment);
        return nullptr;
    }
    ++position;
    const char* begin = text + position;
    // The comment ends at the first ">" that directly follows two or more "-".
    for (const char* p = begin;;) {
        const char* gt = std::strchr(p, '>');
        if (gt == nullptr) {
            position += std::strlen(begin);
            fail(UnexpectedEnd);
            return nullptr;
        }
        // Counts the "-" before the ">" back to begin, so the opening two are not taken for the
        // close: "<!-->" goes on. In "<!--a--->" the run is three long and the text is "a".
        const char* runStart = gt;
        while (runStart > begin && runStart[-1] == '-') {
            --runStart;
        }
        if (gt - runStart >= 2) {
            position += static_cast<size_t>(gt - begin) + 1;
            return makeText(ParseEventType::Comment, begin, static_cast<size_t>(runStart - begin));
        }
        p = gt + 1;
    }
}

std::unique_ptr<ParseEvent> XmlParser::parseCdata()
{
    const char* begin = text + position;
    const char* bracket = std::strchr(begin, '[');
    if (bracket == nullptr) {
        position += std::strlen(begin);
        fail(UnexpectedEnd);
        return nullptr;
    }
    position += static_cast<size_t>(bracket - begin);
    if (bracket - begin != 5 || std::memcmp(begin, "CDATA", 5) != 0) {
        fail(BadCdata);
        return nullptr;
    }
    ++position;
    const char* content = bracket + 1;
    const char* close = std::strstr(content, "]]>");
    if (close == nullptr) {
        position += std::strlen(content);
        fail(UnexpectedEnd);
        return nullptr;
    }
    position += static_cast<size_t>(close - content) + 3;
    // The content is taken as it stands: references stay undecoded, and it is Text even when it
    // holds only line breaks.
    return makeText(ParseEventType::Text, content, static_cast<size_t>(close - content));
}

std::unique_ptr<ParseEvent> XmlParser::parseDeclaration()
{
    const char* begin = text + position;
    // Starts at 1 for the "<" that peek has passed. In "<!DOCTYPE a [<!ELEMENT b ANY>]>" the inner
    // pair raises it to 2 and back to 1, and only the last ">" brings 0.
    unsigned level = 1;
    for (const char* p = begin; *p != '\0'; ++p) {
        if (*p == '<') {
            ++level;
        } else if (*p == '>' && --level == 0) {
            position += static_cast<size_t>(p - begin) + 1;
            return makeText(ParseEventType::Doctype, begin, static_cast<size_t>(p - begin));
        }
    }
    position += std::strlen(begin);
    fail(UnexpectedEnd);
    return nullptr;
}

std::unique_ptr<ParseEvent> XmlParser::parseInstruction()
{
    const char* begin = text + position;
    const char* question = std::strchr(begin, '?');
    // Two bytes are passed below, so a "?" as the very last byte must fail, or position would jump
    // over the NUL.
    if (question == nullptr || question[1] == '\0') {
        position += std::strlen(begin);
        fail(UnexpectedEnd);
        return nullptr;
    }
    // The two bytes after the text (normally "?>") are passed over unseen.
    position += static_cast<size_t>(question - begin) + 2;
    return makeText(ParseEventType::ProcessingInstruction, begin, static_cast<size_t>(question - begin));
}

std::unique_ptr<ParseEvent> XmlParser::parseEndTag()
{
    // Whitespace may stand on both sides of the name, as in "</ a >".
    skipWhitespace();
    size_t start = 0;
    size_t end = 0;
    if (!readName(start, end)) {
        return nullptr;
    }
    skipWhitespace();
    if (atEnd()) {
        fail(UnexpectedEnd);
        return nullptr;
    }
    if (current() != '>') {
        ++position;
        fail(BadEndTag);
        return nullptr;
    }
    ++position;
    return makeEndTag(text + start, end - start);
}

std::unique_ptr<ParseEvent> XmlParser::parseStartTag()
{
    size_t start = 0;
    size_t end = 0;
    if (!readName(start, end)) {
        return nullptr;
    }
    std::unique_ptr<StartTag> tag = makeStartTag();
    tag->storage.assign(text + start, end - start);
    // Builds the layout that StartTag reads: the name, then name and value of each attribute, all
    // ended by a NUL.
    tag->storage.push_back('\0');
    for (;;) {
        // Whitespace between attributes is optional: a="1"b="2" gives two.
        skipWhitespace();
        const char c = current();
        if (c == '\0') {
            fail(UnexpectedEnd);
            break;
        }
        if (c == '/' || c == '>') {
            ++position;
            if (c == '>') {
                return tag;
            }
            skipWhitespace();
            if (atEnd()) {
                fail(UnexpectedEnd);
                break;
            }
            if (current() != '>') {
                fail(BadEmptyTag);
                break;
            }
            ++position;
            tag->selfClosing = true;
            // Only the place of the name is noted; the next peek makes the end tag from the text.
            closePending = true;
            closeStart = start;
            closeLength = end - start;
            return tag;
        }
        if (!parseAttribute(*tag)) {
            break;
        }
    }
    // The half-filled tag becomes the spare; makeStartTag clears it before it is used again.
    spareStartTag = std::move(tag);
    return nullptr;
}

bool XmlParser::parseAttribute(StartTag& tag)
{
    size_t start = 0;
    size_t end = 0;
    if (!readName(start, end)) {
        parseError = BadAttributeName;
        return false;
    }
    skipWhitespace();
    if (atEnd()) {
        fail(UnexpectedEnd);
        return false;
    }
    if (current() != '=') {
        fail(MissingEquals);
        return false;
    }
    ++position;
    skipWhitespace();
    if (atEnd()) {
        fail(UnexpectedEnd);
        return false;
    }
    const char quote = current();
    if (quote != '"' && quote != '\'') {
        fail(UnquotedValue);
        return false;
    }
    ++position;
    const char* value = text + position;
    // Looks for the same kind of quote, so the other kind, "<" and ">" may stand in the value.
    const char* close = std::strchr(value, quote);
    if (close == nullptr) {
        position += std::strlen(value);
        fail(UnexpectedEnd);
        return false;
    }
    const size_t n = static_cast<size_t>(close - value);
    position += n + 1;
    std::string& storage = tag.storage;
    // Must come before the append, while size is still where the name will start. For <a id="7">
    // storage holds 2 bytes, so the span is 2 and 2, and the value goes to 5. A repeated name is
    // stored again, and getAttribute answers the first.
    tag.attributes.push_back({static_cast<uint32_t>(storage.size()), static_cast<uint32_t>(end - start)});
    storage.append(text + start, end - start);
    storage.push_back('\0');
    const size_t at = storage.size();
    if (std::memchr(value, '&', n) == nullptr) {
        storage.append(value, n);
    } else {
        storage.resize(at + n);
        storage.resize(at + decodeInto(value, n, storage.data() + at));
    }
    storage.push_back('\0');
    return true;
}
