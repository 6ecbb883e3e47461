#include "Sha1Context.h"

#include <cstring>

namespace {

uint32_t rotl(uint32_t v, int n)
{
    return (v << n) | (v >> (32 - n));
}

} // namespace

void sha1Reset(Sha1Context& context)
{
    context.h[0] = 0x67452301u;
    context.h[1] = 0xEFCDAB89u;
    context.h[2] = 0x98BADCFEu;
    context.h[3] = 0x10325476u;
    context.h[4] = 0xC3D2E1F0u;
    context.byteCount = 0;
    std::memset(context.block, 0, sizeof context.block);
}

void sha1ProcessBlock(Sha1Context& context, const uint8_t* block)
{
    uint32_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = uint32_t{block[4 * t]} << 24 | uint32_t{block[4 * t + 1]} << 16 | uint32_t{block[4 * t + 2]} << 8
             | uint32_t{block[4 * t + 3]};
    for (int t = 16; t < 80; ++t)
        w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = context.h[0], b = context.h[1], c = context.h[2], d = context.h[3], e = context.h[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f, k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        uint32_t temp = rotl(a, 5) + f + e + w[t] + k;
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = temp;
    }
    context.h[0] += a;
    context.h[1] += b;
    context.h[2] += c;
    context.h[3] += d;
    context.h[4] += e;
}

void sha1Input(Sha1Context& context, const uint8_t* bytes, long length)
{
    for (long i = 0; i < length; ++i) {
        context.block[context.byteCount % SHA1_BLOCK_SIZE] = bytes[i];
        ++context.byteCount;
        if (context.byteCount % SHA1_BLOCK_SIZE == 0)
            sha1ProcessBlock(context, context.block);
    }
}

void sha1Result(Sha1Context& context, uint8_t* out)
{
    uint64_t bits = context.byteCount * 8;
    static const uint8_t one = 0x80, zero = 0;
    sha1Input(context, &one, 1);
    while (context.byteCount % SHA1_BLOCK_SIZE != 56)
        sha1Input(context, &zero, 1);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    sha1Input(context, length, 8);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = static_cast<uint8_t>(context.h[i] >> (24 - 8 * j));
}

void hmacSha1(const uint8_t* key, size_t keyLength, const uint8_t* message, size_t length, uint8_t* out)
{
    uint8_t block[SHA1_BLOCK_SIZE] = {};
    Sha1Context context;
    if (keyLength > SHA1_BLOCK_SIZE) {
        sha1Reset(context);
        sha1Input(context, key, static_cast<long>(keyLength));
        sha1Result(context, block);
    } else if (keyLength > 0) {
        std::memcpy(block, key, keyLength);
    }
    uint8_t pad[SHA1_BLOCK_SIZE];
    uint8_t inner[SHA1_DIGEST_SIZE];
    for (size_t i = 0; i < SHA1_BLOCK_SIZE; ++i)
        pad[i] = block[i] ^ 0x36;
    sha1Reset(context);
    sha1Input(context, pad, SHA1_BLOCK_SIZE);
    sha1Input(context, message, static_cast<long>(length));
    sha1Result(context, inner);
    for (size_t i = 0; i < SHA1_BLOCK_SIZE; ++i)
        pad[i] = block[i] ^ 0x5C;
    sha1Reset(context);
    sha1Input(context, pad, SHA1_BLOCK_SIZE);
    sha1Input(context, inner, SHA1_DIGEST_SIZE);
    sha1Result(context, out);
}
