#include "XmlParser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

#include "ByteCopy.h"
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

// Where a run of character data ends (at the first "<" or NUL), whether it holds a "&" and
// whether it holds a byte from 0x20 up (one that is not a control character).
struct TextRun {
    const char* end;
    bool hasReference;
    bool visible;
};

// Bit i of each mask stands for byte i of a block of sixteen.
struct BlockMasks {
    unsigned ends;
    unsigned references;
    unsigned visible;
};

// Without classify only the ends are found; the other masks stay 0.
template <bool classify>
BlockMasks masksOf(__m128i bytes)
{
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')), _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
    BlockMasks m{static_cast<unsigned>(_mm_movemask_epi8(ends)), 0, 0};
    if constexpr (classify) {
        const __m128i visible = _mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(0x20)), bytes);
        m.references = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('&'))));
        m.visible = static_cast<unsigned>(_mm_movemask_epi8(visible));
    }
    return m;
}

// The run that ends at byte at of the block, with what the blocks before it held.
TextRun endOfRun(const char* block, const BlockMasks& m, unsigned at, bool hasReference, bool visible)
{
    const unsigned before = (1u << at) - 1;
    return {block + at, hasReference || (m.references & before) != 0, visible || (m.visible & before) != 0};
}

constexpr uintptr_t PageBytes = 4096;

// Finds the run that starts at p sixteen bytes a step; without classify only its end. The loads
// never reach into a page the text does not touch: the first is unaligned where the sixteen bytes
// lie in p's page, the others are aligned. The bytes they read before p and past the NUL are never
// used, which the address sanitizer cannot see, hence its exemption.
template <bool classify>
__attribute__((no_sanitize_address)) TextRun scanTextRun(const char* p)
{
    // Most runs between tags are a line feed and an indentation: one load finds their end.
    if ((reinterpret_cast<uintptr_t>(p) & (PageBytes - 1)) <= PageBytes - 16) {
        const BlockMasks m = masksOf<classify>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        if (m.ends != 0) {
            return endOfRun(p, m, static_cast<unsigned>(__builtin_ctz(m.ends)), false, false);
        }
    }
    const auto offset = static_cast<unsigned>(reinterpret_cast<uintptr_t>(p) & 15);
    const char* block = p - offset;
    bool hasReference = false;
    bool visible = false;
    for (unsigned skip = offset;; skip = 0, block += 16) {
        BlockMasks m = masksOf<classify>(_mm_load_si128(reinterpret_cast<const __m128i*>(block)));
        m.ends = m.ends >> skip << skip;
        m.references = m.references >> skip << skip;
        m.visible = m.visible >> skip << skip;
        if (m.ends != 0) {
            return endOfRun(block, m, static_cast<unsigned>(__builtin_ctz(m.ends)), hasReference, visible);
        }
        hasReference = hasReference || m.references != 0;
        visible = visible || m.visible != 0;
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

size_t XmlParser::decodeReferences(const char* in, size_t n, char* out)
{
    return decodeInto(in, n, out);
}

// As peek and then taking the event, without keeping it in between.
std::unique_ptr<ParseEvent> XmlParser::read()
{
    if (pending) {
        return std::move(pending);
    }
    parseError = NoError;
    if (!tokenPending && !parseToken()) {
        return nullptr;
    }
    tokenPending = false;
    return makeEvent();
}

ParseEvent* XmlParser::peek()
{
    parseError = NoError;
    if (pending) {
        return pending.get();
    }
    if (peekToken() == nullptr) {
        return nullptr;
    }
    pending = makeEvent();
    takeToken();
    return pending.get();
}

const XmlParser::Token* XmlParser::peekToken()
{
    parseError = NoError;
    if (!tokenPending) {
        if (!parseToken()) {
            return nullptr;
        }
        tokenPending = true;
    }
    return &token;
}

void XmlParser::recycle(std::unique_ptr<ParseEvent> event)
{
    if (!event || !event->madeByParser) {
        return;
    }
    switch (event->type) {
    case ParseEventType::StartTag:
        spareStartTag.reset(static_cast<StartTag*>(event.release()));
        break;
    case ParseEventType::EndTag:
        spareEndTag.reset(static_cast<Tag*>(event.release()));
        break;
    default:
        spareText = std::move(event);
        break;
    }
}

bool XmlParser::skipCharacterData()
{
    if (pending || tokenPending || closePending || atEnd() || current() == '<') {
        return false;
    }
    const TextRun run = scanTextRun<false>(text + position);
    if (*run.end == '\0') {
        return false;  // left for peek, which reports it
    }
    position = static_cast<size_t>(run.end - text);
    return true;
}

namespace {

// At least n bytes of the storage, which only ever grows, so that a refilled tag is not resized.
char* room(std::string& storage, size_t n)
{
    if (storage.size() < n) {
        storage.resize(std::max(n, 2 * storage.size()));
    }
    return storage.data();
}

} // namespace

std::unique_ptr<ParseEvent> XmlParser::makeEvent()
{
    switch (token.type) {
    case ParseEventType::StartTag:
        return makeStartTag();
    case ParseEventType::EndTag:
        return makeEndTag();
    default:
        return makeText();
    }
}

std::unique_ptr<ParseEvent> XmlParser::makeText()
{
    std::unique_ptr<ParseEvent> event = spareText ? std::move(spareText) : std::make_unique<ParseEvent>(token.type);
    event->madeByParser = true;
    event->type = token.type;
    event->hasText = token.type != ParseEventType::EndDocument;
    if (event->hasText) {
        event->setText(token.text, token.length);
    }
    return event;
}

std::unique_ptr<ParseEvent> XmlParser::makeEndTag()
{
    std::unique_ptr<Tag> tag = spareEndTag ? std::move(spareEndTag) : std::make_unique<Tag>(ParseEventType::EndTag, std::string());
    tag->madeByParser = true;
    tag->type = ParseEventType::EndTag;
    char* name = room(tag->storage, token.length + 1);
    copyBytes(name, token.text, token.length);
    name[token.length] = '\0';
    return tag;
}

// The storage holds the name and each attribute's name and decoded value, each NUL-terminated;
// what follows them in the storage is left over from events before. The nodes point into it, so
// they are filled once it has its size.
std::unique_ptr<ParseEvent> XmlParser::makeStartTag()
{
    std::unique_ptr<StartTag> tag = spareStartTag ? std::move(spareStartTag) : std::unique_ptr<StartTag>(new StartTag());
    tag->madeByParser = true;
    tag->type = ParseEventType::StartTag;
    tag->selfClosing = token.selfClosing;
    // Room for the most the pieces can take (decoded values can be shorter than written).
    size_t most = token.length + 1;
    for (const RawAttribute& attribute : token.attributes) {
        most += attribute.nameLength + attribute.valueLength + 2;
    }
    char* out = room(tag->storage, most);
    auto put = [&out](const char* bytes, size_t n) {
        const char* copy = out;
        copyBytes(out, bytes, n);
        out[n] = '\0';
        out += n + 1;
        return copy;
    };
    put(token.text, token.length);
    tag->nodes.resize(token.attributes.size());
    XmlAttribute* node = tag->nodes.data();
    for (const RawAttribute& attribute : token.attributes) {
        node->nameSpace = nullptr;
        node->name = put(attribute.name, attribute.nameLength);
        if (!attribute.hasReference) {
            node->value = put(attribute.value, attribute.valueLength);
        } else {
            node->value = out;
            const size_t n = decodeInto(attribute.value, attribute.valueLength, out);
            out[n] = '\0';
            out += n + 1;
        }
        node->next = node + 1;
        ++node;
    }
    if (!tag->nodes.empty()) {
        tag->nodes.back().next = nullptr;
    }
    return tag;
}

bool XmlParser::fail(int code)
{
    parseError = code;
    return false;
}

void XmlParser::setToken(ParseEventType type, const char* begin, size_t n)
{
    token.type = type;
    token.text = begin;
    token.length = n;
}

// The scans run on a local pointer, so that the position is stored once at the end.
void XmlParser::skipWhitespace()
{
    const char* p = text + position;
    while (is(*p, Space)) {
        ++p;
    }
    position = static_cast<size_t>(p - text);
}

bool XmlParser::readName(size_t& start, size_t& end)
{
    const char* p = text + position;
    if (*p == '\0') {
        return fail(UnexpectedEnd);
    }
    if (!is(*p, NameStart)) {
        ++position;
        return fail(BadName);
    }
    start = position;
    do {
        ++p;
    } while (is(*p, NameChar));
    end = position = static_cast<size_t>(p - text);
    return true;
}

bool XmlParser::parseToken()
{
    if (closePending) {
        closePending = false;
        setToken(ParseEventType::EndTag, text + closeStart, closeLength);
        return true;
    }
    if (atEnd()) {
        setToken(ParseEventType::EndDocument, nullptr, 0);
        return true;
    }
    if (current() == '<') {
        ++position;
        return parseMarkup();
    }
    return parseCharacterData();
}

bool XmlParser::parseCharacterData()
{
    const char* begin = text + position;
    const TextRun run = scanTextRun<true>(begin);
    size_t n = static_cast<size_t>(run.end - begin);
    position += n;
    if (*run.end == '\0') {
        return fail(UnexpectedEnd);
    }
    bool visible = run.visible;
    if (run.hasReference) {
        // Cut to its decoded length, the copy ends with a NUL as the text in place ends with "<".
        decoded.resize(n);
        n = decodeInto(begin, n, decoded.data());
        decoded.resize(n);
        begin = decoded.data();
        visible = !onlyControlBytes(begin, n);
    }
    setToken(visible ? ParseEventType::Text : ParseEventType::Whitespace, begin, n);
    return true;
}

bool XmlParser::parseMarkup()
{
    switch (current()) {
    case '\0':
        return fail(UnexpectedEnd);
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

bool XmlParser::parseBang()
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

bool XmlParser::parseComment()
{
    if (atEnd()) {
        return fail(UnexpectedEnd);
    }
    if (current() != '-') {
        ++position;
        return fail(BadComment);
    }
    ++position;
    const char* begin = text + position;
    // The comment ends at the first ">" that directly follows two or more "-".
    for (const char* p = begin;;) {
        const char* gt = std::strchr(p, '>');
        if (gt == nullptr) {
            position += std::strlen(begin);
            return fail(UnexpectedEnd);
        }
        const char* runStart = gt;
        while (runStart > begin && runStart[-1] == '-') {
            --runStart;
        }
        if (gt - runStart >= 2) {
            position += static_cast<size_t>(gt - begin) + 1;
            setToken(ParseEventType::Comment, begin, static_cast<size_t>(runStart - begin));
            return true;
        }
        p = gt + 1;
    }
}

bool XmlParser::parseCdata()
{
    const char* begin = text + position;
    const char* bracket = std::strchr(begin, '[');
    if (bracket == nullptr) {
        position += std::strlen(begin);
        return fail(UnexpectedEnd);
    }
    position += static_cast<size_t>(bracket - begin);
    if (bracket - begin != 5 || std::memcmp(begin, "CDATA", 5) != 0) {
        return fail(BadCdata);
    }
    ++position;
    const char* content = bracket + 1;
    const char* close = std::strstr(content, "]]>");
    if (close == nullptr) {
        position += std::strlen(content);
        return fail(UnexpectedEnd);
    }
    position += static_cast<size_t>(close - content) + 3;
    setToken(ParseEventType::Text, content, static_cast<size_t>(close - content));
    return true;
}

bool XmlParser::parseDeclaration()
{
    const char* begin = text + position;
    unsigned level = 1;
    for (const char* p = begin; *p != '\0'; ++p) {
        if (*p == '<') {
            ++level;
        } else if (*p == '>' && --level == 0) {
            position += static_cast<size_t>(p - begin) + 1;
            setToken(ParseEventType::Doctype, begin, static_cast<size_t>(p - begin));
            return true;
        }
    }
    position += std::strlen(begin);
    return fail(UnexpectedEnd);
}

bool XmlParser::parseInstruction()
{
    const char* begin = text + position;
    const char* question = std::strchr(begin, '?');
    if (question == nullptr || question[1] == '\0') {
        position += std::strlen(begin);
        return fail(UnexpectedEnd);
    }
    // The two bytes after the text (normally "?>") are passed over unseen.
    position += static_cast<size_t>(question - begin) + 2;
    setToken(ParseEventType::ProcessingInstruction, begin, static_cast<size_t>(question - begin));
    return true;
}

bool XmlParser::parseEndTag()
{
    skipWhitespace();
    size_t start = 0;
    size_t end = 0;
    if (!readName(start, end)) {
        return false;
    }
    skipWhitespace();
    if (atEnd()) {
        return fail(UnexpectedEnd);
    }
    if (current() != '>') {
        ++position;
        return fail(BadEndTag);
    }
    ++position;
    setToken(ParseEventType::EndTag, text + start, end - start);
    return true;
}

bool XmlParser::parseStartTag()
{
    size_t start = 0;
    size_t end = 0;
    if (!readName(start, end)) {
        return false;
    }
    token.attributes.clear();
    for (;;) {
        skipWhitespace();
        const char c = current();
        if (c == '\0') {
            return fail(UnexpectedEnd);
        }
        if (c == '/' || c == '>') {
            ++position;
            token.selfClosing = c == '/';
            if (c == '/') {
                skipWhitespace();
                if (atEnd()) {
                    return fail(UnexpectedEnd);
                }
                if (current() != '>') {
                    return fail(BadEmptyTag);
                }
                ++position;
                closePending = true;
                closeStart = start;
                closeLength = end - start;
            }
            setToken(ParseEventType::StartTag, text + start, end - start);
            return true;
        }
        if (!parseAttribute()) {
            return false;
        }
    }
}

bool XmlParser::parseAttribute()
{
    size_t start = 0;
    size_t end = 0;
    if (!readName(start, end)) {
        parseError = BadAttributeName;
        return false;
    }
    skipWhitespace();
    if (atEnd()) {
        return fail(UnexpectedEnd);
    }
    if (current() != '=') {
        return fail(MissingEquals);
    }
    ++position;
    skipWhitespace();
    if (atEnd()) {
        return fail(UnexpectedEnd);
    }
    const char quote = current();
    if (quote != '"' && quote != '\'') {
        return fail(UnquotedValue);
    }
    ++position;
    const char* value = text + position;
    const char* close = std::strchr(value, quote);
    if (close == nullptr) {
        position += std::strlen(value);
        return fail(UnexpectedEnd);
    }
    const size_t n = static_cast<size_t>(close - value);
    position += n + 1;
    token.attributes.push_back({text + start, static_cast<uint32_t>(end - start), static_cast<uint32_t>(n), value,
                                std::memchr(value, '&', n) != nullptr});
    return true;
}
