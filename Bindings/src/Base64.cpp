/*
 * Converts byte arrays to base64 text in lines of 76 characters, and back. Encoding hands the
 * writer one line at a time from a small stack buffer, so its memory use does not grow with the
 * input. Decoding looks each character up in a table built at compile time from the same alphabet
 * and skips those not in it, line feeds and padding included.
 */
#include "Base64.h"

#include <array>

#include "ByteArray.h"
#include "Writer.h"

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Input bytes per output line: 57 bytes make 76 characters.
constexpr unsigned bytesPerLine = 57;

constexpr std::array<signed char, 256> decodeTable()
{
    std::array<signed char, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    }
    return table;
}

constexpr std::array<signed char, 256> sextets = decodeTable();

} // namespace

void base64encode(const ByteArray* bytes, Writer* writer)
{
    if (bytes == nullptr || bytes->getLength() == 0 || bytes->getBytes() == nullptr) {
        return;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(bytes->getBytes());
    const unsigned n = bytes->getLength();
    // One output line at a time: a line feed before every line but the first.
    char line[1 + bytesPerLine / 3 * 4];
    for (unsigned start = 0; start < n; start += bytesPerLine) {
        size_t used = 0;
        if (start > 0) {
            line[used++] = '\n';
        }
        const unsigned end = start + bytesPerLine < n ? start + bytesPerLine : n;
        unsigned i = start;
        for (; i + 3 <= end; i += 3) {
            const unsigned word = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
            line[used++] = alphabet[(word >> 18) & 63];
            line[used++] = alphabet[(word >> 12) & 63];
            line[used++] = alphabet[(word >> 6) & 63];
            line[used++] = alphabet[word & 63];
        }
        // Only the last line can get here, since 57 is a multiple of 3. The single byte 0x4D gives
        // the sextets 19 and 16, hence "TQ==".
        if (i < end) {
            const bool two = i + 1 < end;
            const unsigned word = (in[i] << 16) | (two ? in[i + 1] << 8 : 0);
            line[used++] = alphabet[(word >> 18) & 63];
            line[used++] = alphabet[(word >> 12) & 63];
            line[used++] = two ? alphabet[(word >> 6) & 63] : '=';
            line[used++] = '=';
        }
        writer->write(line, used);
    }
}

// Null text gives null; other text gives a new array that the caller owns, empty if nothing
// decodes.
ByteArray* base64decode(const char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    auto* bytes = new ByteArray();
    unsigned bits = 0;
    int count = 0;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        const int value = sextets[*p];
        if (value < 0) {
            continue;
        }
        // At most 6 bits wait from before, so 24 are ample. "TQ==" collects 12 bits, gives the
        // byte 0x4D and drops the 4 left over.
        bits = ((bits << 6) | static_cast<unsigned>(value)) & 0xFFFFFF;
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes->addByte(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return bytes;
}
