#include "AbstractMarshaller.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

#include "Base64.h"
#include "Writer.h"

namespace {

// The number of decimal digits of m, 1 for 0: a guess from the bit count, corrected by one power.
unsigned digitCount(unsigned long long m)
{
    static constexpr unsigned long long powers[] = {1ULL,
                                                    10ULL,
                                                    100ULL,
                                                    1000ULL,
                                                    10000ULL,
                                                    100000ULL,
                                                    1000000ULL,
                                                    10000000ULL,
                                                    100000000ULL,
                                                    1000000000ULL,
                                                    10000000000ULL,
                                                    100000000000ULL,
                                                    1000000000000ULL,
                                                    10000000000000ULL,
                                                    100000000000000ULL,
                                                    1000000000000000ULL,
                                                    10000000000000000ULL,
                                                    100000000000000000ULL,
                                                    1000000000000000000ULL,
                                                    10000000000000000000ULL};
    // OR-ing in 1 changes no digit count, since no power of ten above 1 is odd.
    const unsigned long long nonzero = m | 1;
    const auto guess = static_cast<unsigned>(64 - __builtin_clzll(nonzero)) * 1233 >> 12;
    return guess + (nonzero >= powers[guess] ? 1 : 0);
}

// The pairs of digits 00 to 99.
constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                         "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                         "8081828384858687888990919293949596979899";

// Writes the four digits of n, below 10000, at out.
void putFourDigits(char* out, unsigned n)
{
    std::memcpy(out, pairs + n / 100 * 2, 2);
    std::memcpy(out + 2, pairs + n % 100 * 2, 2);
}

// Writes the entity for a byte to escape at out, which has 8 bytes of room; each is stored with
// one copy of 8 bytes. Answers the end of the entity.
char* putEntity(char* out, char c)
{
    switch (c) {
    case '&':
        std::memcpy(out, "&amp;\0\0", 8);
        return out + 5;
    case '<':
        std::memcpy(out, "&lt;\0\0\0", 8);
        return out + 4;
    case '>':
        std::memcpy(out, "&gt;\0\0\0", 8);
        return out + 4;
    default:
        std::memcpy(out, "&quot;\0", 8);
        return out + 6;
    }
}

// The bits of the bytes that end a run of text copied as it stands: the NUL and the bytes to
// escape. '<' and '>' differ only in the bit of value 2, '"' and '&' only in the bit of value 4,
// so one comparison finds each pair.
[[gnu::always_inline]] inline unsigned specialBytes(__m128i bytes)
{
    const __m128i nul = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
    const __m128i ampOrQuot = _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(4)), _mm_set1_epi8('&'));
    const __m128i angle = _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(2)), _mm_set1_epi8('>'));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(nul, _mm_or_si128(ampOrQuot, angle))));
}

// Whether the 16 bytes from p reach into the next page, which the text may not touch.
bool crossesPage(const char* p)
{
    constexpr uintptr_t page = 4096;
    return (reinterpret_cast<uintptr_t>(p) & (page - 1)) > page - 16;
}

// The first byte at or after p that ends a run of text copied as it stands. The loads are
// aligned, so none of them reaches into a page the text does not touch; the bytes they read
// before p and past the NUL are never used, which the address sanitizer cannot see, hence its
// exemption.
__attribute__((no_sanitize_address)) const char* findRunEnd(const char* p)
{
    const auto offset = static_cast<unsigned>(reinterpret_cast<uintptr_t>(p) & 15);
    const char* block = p - offset;
    for (unsigned skip = offset;; skip = 0, block += 16) {
        const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
        if (const unsigned wanted = specialBytes(bytes) >> skip << skip) {
            return block + __builtin_ctz(wanted);
        }
    }
}

} // namespace

AbstractMarshaller::AbstractMarshaller(Writer* writer) : writer(writer) {}

char* AbstractMarshaller::putDecimal(char* out, long long value)
{
    // Work on the magnitude as unsigned, so that the most negative value has no overflow.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    if (value < 0) {
        *out++ = '-';
    }
    char* const end = out + digitCount(magnitude);
    char* p = end;
    // From the last digit back, four digits a step while more than four are left, so that the
    // steps of the wide division are few, then two, then the first one alone.
    while (magnitude >= 10000) {
        p -= 4;
        putFourDigits(p, static_cast<unsigned>(magnitude % 10000));
        magnitude /= 10000;
    }
    auto rest = static_cast<unsigned>(magnitude);
    if (rest >= 100) {
        p -= 2;
        std::memcpy(p, pairs + rest % 100 * 2, 2);
        rest /= 100;
    }
    if (rest >= 10) {
        std::memcpy(p - 2, pairs + rest * 2, 2);
    } else {
        p[-1] = static_cast<char>('0' + rest);
    }
    return end;
}

void AbstractMarshaller::makeRoom(size_t n)
{
    drain();
    size_t available = 0;
    // At least a buffer's worth, so that the writer is asked seldom.
    char* storage = writer->lend(std::max(n, BufferSize), available);
    lent = storage != nullptr;
    start = lent ? storage : buffer;
    cursor = start;
    limit = start + (lent ? available : BufferSize);
}

void AbstractMarshaller::drain()
{
    const auto n = static_cast<size_t>(cursor - start);
    if (lent) {
        writer->keep(n);
    } else if (n > 0) {
        writer->write(start, n);
    }
    start = nullptr;
    cursor = nullptr;
    limit = nullptr;
    lent = false;
}

void AbstractMarshaller::put(const char* bytes, size_t n)
{
    if (n > BufferSize / 4) {
        putLarge(bytes, n);
        return;
    }
    cursor = copyBytes(room(n), bytes, n);
}

void AbstractMarshaller::putLarge(const char* bytes, size_t n)
{
    for (size_t step = 0; n > 0; bytes += step, n -= step) {
        step = std::min(n, BufferSize / 2);
        cursor = copyBytes(room(step), bytes, step);
    }
}

void AbstractMarshaller::appendRaw(const char* text)
{
    put(text, std::strlen(text));
}

// Sixteen bytes a step, each step copied whole, of which the bytes up to the first one that ends
// the run are kept. A load that would reach into the next page hands the rest of the text to the
// slower way that never does. The bytes read past the NUL are never used, which the address
// sanitizer cannot see, hence its exemption.
__attribute__((no_sanitize_address)) void AbstractMarshaller::appendEscaped(const char* text)
{
    // A step's copy and the entity that may follow it.
    constexpr size_t stepRoom = 16 + 8;
    char* p = cursor;
    for (const char* q = text;;) {
        if (static_cast<size_t>(limit - p) < stepRoom) {
            cursor = p;
            p = room(stepRoom);
        }
        if (crossesPage(q)) {
            cursor = p;
            appendEscapedNearPageEnd(q);
            return;
        }
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), bytes);
        const unsigned special = specialBytes(bytes);
        if (special == 0) {
            p += 16;
            q += 16;
            continue;
        }
        const auto kept = static_cast<unsigned>(__builtin_ctz(special));
        p += kept;
        q += kept;
        if (*q == '\0') {
            cursor = p;
            return;
        }
        p = putEntity(p, *q);
        ++q;
    }
}

void AbstractMarshaller::appendEscapedNearPageEnd(const char* text)
{
    for (const char* run = text;; ++run) {
        const char* end = findRunEnd(run);
        const auto n = static_cast<size_t>(end - run);
        char* p = nullptr;
        if (n > BufferSize / 4) {
            putLarge(run, n);
            p = room(8);
        } else {
            // The run and the entity after it with one check of the room.
            p = copyBytes(room(n + 8), run, n);
        }
        if (*end == '\0') {
            cursor = p;
            return;
        }
        cursor = putEntity(p, *end);
        run = end;
    }
}

void AbstractMarshaller::appendIndent()
{
    if (depth <= 0) {
        return;
    }
    auto left = static_cast<size_t>(depth);
    size_t n = std::min(left, IndentWidth - 1);
    char* p = room(IndentWidth);
    std::memcpy(p, indentLine, IndentWidth);
    cursor = p + 1 + n;
    for (left -= n; left > 0; left -= n) {
        n = std::min(left, IndentWidth - 1);
        p = room(IndentWidth);
        std::memcpy(p, indentLine + 1, IndentWidth - 1);
        cursor = p + n;
    }
}

void AbstractMarshaller::appendStartTagCloseContinue()
{
    putByte('>');
}

void AbstractMarshaller::appendStartTagCloseEndTag()
{
    --depth;
    char* p = room(2);
    std::memcpy(p, "/>", 2);
    cursor = p + 2;
}

void AbstractMarshaller::appendNilTag(XmlName name)
{
    appendIndent();
    char* p = room(name.length + 3);
    *p = '<';
    p = copyBytes(p + 1, name.text, name.length);
    std::memcpy(p, "/>", 2);
    cursor = p + 2;
}

void AbstractMarshaller::appendStringAttributeNoQuote(const char* text, XmlName name)
{
    if (text == nullptr) {
        return;
    }
    appendAttributeOpen(name);
    appendRaw(text);
    putByte('"');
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
