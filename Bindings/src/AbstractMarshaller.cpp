#include "AbstractMarshaller.h"

#include <algorithm>
#include <cstdint>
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

// The first byte at or after p that ends a run of text copied as it stands: the NUL or a byte to
// escape. The loads are aligned, so none of them reaches into a page the text does not touch; the
// bytes they read before p and past the NUL are never used, which the address sanitizer cannot
// see, hence its exemption.
__attribute__((no_sanitize_address)) const char* findRunEnd(const char* p)
{
    const __m128i nul = _mm_setzero_si128();
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i gt = _mm_set1_epi8('>');
    const __m128i quot = _mm_set1_epi8('"');
    const auto offset = static_cast<unsigned>(reinterpret_cast<uintptr_t>(p) & 15);
    const char* block = p - offset;
    for (unsigned skip = offset;; skip = 0, block += 16) {
        const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, nul), _mm_cmpeq_epi8(bytes, amp)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lt), _mm_cmpeq_epi8(bytes, gt)), _mm_cmpeq_epi8(bytes, quot)));
        if (const unsigned wanted = static_cast<unsigned>(_mm_movemask_epi8(hits)) >> skip << skip) {
            return block + __builtin_ctz(wanted);
        }
    }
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
    for (const char* run = text;; ++run) {
        const char* end = findRunEnd(run);
        put(run, static_cast<size_t>(end - run));
        switch (*end) {
        case '\0':
            return;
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
        run = end;
    }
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
