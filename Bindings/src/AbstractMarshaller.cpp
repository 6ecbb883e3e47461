#include "AbstractMarshaller.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <emmintrin.h>

#include "Base64.h"
#include "Writer.h"

namespace {

// Formats the value in decimal into the end of buffer; answers where the digits start.
char* formatDecimal(long long value, char (&buffer)[24])
{
    char* p = buffer + sizeof buffer;
    // Work on the magnitude as unsigned, so that the most negative value has no overflow.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // Two digits a step, from a table of the pairs 00 to 99.
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    while (magnitude >= 100) {
        const unsigned pair = static_cast<unsigned>(magnitude % 100) * 2;
        magnitude /= 100;
        *--p = pairs[pair + 1];
        *--p = pairs[pair];
    }
    if (magnitude >= 10) {
        const unsigned pair = static_cast<unsigned>(magnitude) * 2;
        *--p = pairs[pair + 1];
        *--p = pairs[pair];
    } else {
        *--p = static_cast<char>('0' + magnitude);
    }
    if (value < 0) {
        *--p = '-';
    }
    return p;
}

// The bytes a text must not hold as they are.
constexpr std::array<bool, 256> escapedBytes()
{
    std::array<bool, 256> table{};
    table['&'] = table['<'] = table['>'] = table['"'] = true;
    return table;
}

constexpr std::array<bool, 256> mustEscape = escapedBytes();

// The first byte in [p, end) that must be escaped, or end; sixteen bytes a step while they last.
const char* findEscaped(const char* p, const char* end)
{
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i gt = _mm_set1_epi8('>');
    const __m128i quot = _mm_set1_epi8('"');
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, amp), _mm_cmpeq_epi8(block, lt)),
                                          _mm_or_si128(_mm_cmpeq_epi8(block, gt), _mm_cmpeq_epi8(block, quot)));
        if (const int mask = _mm_movemask_epi8(hits)) {
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
    }
    while (p < end && !mustEscape[static_cast<unsigned char>(*p)]) {
        ++p;
    }
    return p;
}

} // namespace

AbstractMarshaller::AbstractMarshaller(Writer* writer) : writer(writer) {}

void AbstractMarshaller::putLarge(const char* bytes, size_t n)
{
    drain();
    if (n >= BufferSize) {
        writer->write(bytes, n);
        return;
    }
    std::memcpy(buffer, bytes, n);
    used = n;
}

void AbstractMarshaller::drain()
{
    if (used > 0) {
        writer->write(buffer, used);
        used = 0;
    }
}

void AbstractMarshaller::putName(XmlName name)
{
    put(name.text, name.length);
}

void AbstractMarshaller::appendRaw(const char* text)
{
    put(text, std::strlen(text));
}

void AbstractMarshaller::appendEscaped(const char* text)
{
    const char* const end = text + std::strlen(text);
    const char* run = text;
    for (const char* p = findEscaped(run, end); p != end; p = findEscaped(run, end)) {
        put(run, static_cast<size_t>(p - run));
        switch (*p) {
        case '&':
            put("&amp;", 5);
            break;
        case '<':
            put("&lt;", 4);
            break;
        case '>':
            put("&gt;", 4);
            break;
        default:
            put("&quot;", 6);
            break;
        }
        run = p + 1;
    }
    put(run, static_cast<size_t>(end - run));
}

void AbstractMarshaller::appendIndent()
{
    if (depth <= 0) {
        return;
    }
    static constexpr char line[] = "\n                                                                ";
    constexpr size_t chunk = sizeof line - 2;
    size_t left = static_cast<size_t>(depth);
    if (left <= chunk && sizeof line <= BufferSize - used) {
        // The whole line in one fixed-size copy, of which only the indentation is kept.
        std::memcpy(buffer + used, line, sizeof line);
        used += 1 + left;
        return;
    }
    size_t n = std::min(left, chunk);
    put(line, 1 + n);
    for (left -= n; left > 0; left -= n) {
        n = std::min(left, chunk);
        put(line + 1, n);
    }
}

void AbstractMarshaller::appendStartTag(XmlName name)
{
    appendStartTagOpen(name);
    put('>');
}

void AbstractMarshaller::appendStartTagOpen(XmlName name)
{
    appendIndent();
    put('<');
    putName(name);
    ++depth;
}

void AbstractMarshaller::appendStartTagCloseContinue()
{
    put('>');
}

void AbstractMarshaller::appendStartTagCloseEndTag()
{
    --depth;
    put("/>", 2);
}

void AbstractMarshaller::appendEndTag(XmlName name)
{
    --depth;
    put("</", 2);
    putName(name);
    put('>');
}

void AbstractMarshaller::appendNilTag(XmlName name)
{
    appendIndent();
    put('<');
    putName(name);
    put("/>", 2);
}

void AbstractMarshaller::appendStringAttribute(const char* text, XmlName name)
{
    if (text == nullptr) {
        return;
    }
    put(' ');
    putName(name);
    put("=\"", 2);
    appendQuotedString(text);
    put('"');
}

void AbstractMarshaller::appendStringAttributeNoQuote(const char* text, XmlName name)
{
    if (text == nullptr) {
        return;
    }
    put(' ');
    putName(name);
    put("=\"", 2);
    appendRaw(text);
    put('"');
}

void AbstractMarshaller::appendDecimalAttribute(long long value, XmlName name)
{
    char number[24];
    const char* digits = formatDecimal(value, number);
    put(' ');
    putName(name);
    put("=\"", 2);
    put(digits, static_cast<size_t>(number + sizeof number - digits));
    put('"');
}

void AbstractMarshaller::appendIntegerAttribute(int value, XmlName name)
{
    if (value != 0) {
        appendDecimalAttribute(value, name);
    }
}

void AbstractMarshaller::appendLongAttribute(long long value, XmlName name)
{
    if (value != 0) {
        appendDecimalAttribute(value, name);
    }
}

void AbstractMarshaller::appendBooleanAttribute(bool value, XmlName name)
{
    if (value) {
        appendStringAttributeNoQuote("true", name);
    }
}

void AbstractMarshaller::appendQuotedString(const char* text)
{
    if (text != nullptr) {
        appendEscaped(text);
    }
}

void AbstractMarshaller::appendString(const char* text)
{
    if (text != nullptr) {
        appendEscaped(text);
    }
}

void AbstractMarshaller::appendByteArray(const ByteArray* bytes)
{
    drain();
    base64encode(bytes, writer);
}

void AbstractMarshaller::writeString(const char* text, XmlName name)
{
    if (text == nullptr) {
        return;
    }
    appendStartTag(name);
    appendString(text);
    appendEndTag(name);
}

void AbstractMarshaller::writeDecimal(long long value, XmlName name)
{
    char number[24];
    const char* digits = formatDecimal(value, number);
    appendStartTag(name);
    put(digits, static_cast<size_t>(number + sizeof number - digits));
    appendEndTag(name);
}

void AbstractMarshaller::writeInteger(int value, XmlName name)
{
    if (value != 0) {
        writeDecimal(value, name);
    }
}

void AbstractMarshaller::writeLong(long long value, XmlName name)
{
    if (value != 0) {
        writeDecimal(value, name);
    }
}

void AbstractMarshaller::writeBoolean(bool value, XmlName name)
{
    if (value) {
        appendStartTag(name);
        appendRaw("true");
        appendEndTag(name);
    }
}

void AbstractMarshaller::writeByteArray(const ByteArray* bytes, XmlName name)
{
    if (bytes == nullptr) {
        return;
    }
    appendStartTag(name);
    appendByteArray(bytes);
    appendEndTag(name);
}

void AbstractMarshaller::flush()
{
    drain();
    writer->flush();
}
