#pragma once

#include <cstdint>
#include <immintrin.h>

namespace plat {

// The vector paths of the blends, narrowest first.
enum class VectorPath { Sse2, Avx2, Avx512 };

// The widest path this processor has, chosen once. ZORVETTA_VECTORS ("sse2" or "avx2") narrows it,
// so that the tests hold every path to the one-pixel blend on a processor that has the widest.
VectorPath vectorPath();

// Source over destination with straight (not premultiplied) alpha, one pixel.
uint32_t blendOver(uint32_t dst, uint32_t src);

// Blends n source pixels over n destination pixels, each exactly as blendOver does. Runs of
// opaque destination pixels, the common case, take a vector path chosen for the processor.
void blendRowOver(uint32_t* out, const uint32_t* in, int n);

// x / 255 rounded down, exact for 0 <= x < 65535, on two 16-bit lanes at once.
inline uint32_t divide255Lanes(uint32_t x) { return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu; }

// blendOver of src over an opaque dst; exact at alpha 0 and 255 too, so it needs no branch.
// Red and blue share one word, green has another: each lane is c * sa + d * (255 - sa) + 127.
inline uint32_t overOpaque(uint32_t dst, uint32_t src) {
    const uint32_t sa = src >> 24;
    const uint32_t inv = 255 - sa;
    const uint32_t rb = (src & 0x00FF00FFu) * sa + (dst & 0x00FF00FFu) * inv + 0x007F007Fu;
    const uint32_t g = ((src >> 8) & 0xFFu) * sa + ((dst >> 8) & 0xFFu) * inv + 0x7Fu;
    return 0xFF000000u | divide255Lanes(rb) | (divide255Lanes(g) << 8);
}

// overOpaque of sixteen pixels at once, for processors with AVX-512BW. Each channel pair (source
// colour, destination colour) is multiplied by (alpha, 255 - alpha) and summed in one step
// (maddubs), which takes the colours as signed bytes: both are biased by -128 (c ^ 0x80), so the
// sum is c * sa + d * (255 - sa) - 128 * 255, inside a signed 16-bit lane, and adding 32767 gives
// c * sa + d * (255 - sa) + 127 as an unsigned lane. x / 255 rounded down is (x * 0x8081) >> 23,
// exact for every 16-bit x. Unpacking, shuffling and packing work within 128-bit lanes, so the
// order of the pixels holds.
__attribute__((target("avx512bw"))) inline __m512i overOpaque16(__m512i d, __m512i s) {
    const __m512i bias = _mm512_set1_epi8(static_cast<char>(0x80));
    // Each pixel's alpha into both bytes of its four channel pairs; the second byte then turned
    // into 255 - alpha.
    const __m512i lowAlpha = _mm512_setr4_epi32(0x03030303, 0x03030303, 0x07070707, 0x07070707);
    const __m512i highAlpha = _mm512_setr4_epi32(0x0B0B0B0B, 0x0B0B0B0B, 0x0F0F0F0F, 0x0F0F0F0F);
    const __m512i inverse = _mm512_set1_epi16(static_cast<short>(0xFF00));
    const __m512i rounding = _mm512_set1_epi16(32767);
    const __m512i reciprocal = _mm512_set1_epi16(static_cast<short>(0x8081));
    const __m512i sb = _mm512_xor_si512(s, bias);
    const __m512i db = _mm512_xor_si512(d, bias);
    const __m512i lowWeights = _mm512_xor_si512(_mm512_shuffle_epi8(s, lowAlpha), inverse);
    const __m512i highWeights = _mm512_xor_si512(_mm512_shuffle_epi8(s, highAlpha), inverse);
    const __m512i lowSum = _mm512_add_epi16(_mm512_maddubs_epi16(lowWeights, _mm512_unpacklo_epi8(sb, db)), rounding);
    const __m512i highSum = _mm512_add_epi16(_mm512_maddubs_epi16(highWeights, _mm512_unpackhi_epi8(sb, db)), rounding);
    const __m512i low = _mm512_srli_epi16(_mm512_mulhi_epu16(lowSum, reciprocal), 7);
    const __m512i high = _mm512_srli_epi16(_mm512_mulhi_epu16(highSum, reciprocal), 7);
    return _mm512_or_si512(_mm512_packus_epi16(low, high), _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
}

// The first count lanes of sixteen: the mask of a block that ends early.
inline uint16_t firstLanes(int count) { return count >= 16 ? 0xFFFFu : static_cast<uint16_t>((1u << count) - 1); }

} // namespace plat
