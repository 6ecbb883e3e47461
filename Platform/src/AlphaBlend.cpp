#include "AlphaBlend.h"

#include <algorithm>
#include <cstdlib>
#include <immintrin.h>
#include <string_view>

namespace plat {

namespace {

inline uint32_t channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// The vector paths compute overOpaque in 16-bit lanes, one channel a lane: c * sa + d * (255 -
// sa) + 127 is at most 65152, so neither the products nor the sum leave the lane. The SSE2 path
// divides by 255 with the same shift-and-add as divide255Lanes. A block with any destination
// pixel that is not opaque goes through blendOver pixel by pixel.

// Four pixels as two halves of eight 16-bit channels.
inline __m128i overOpaqueHalf(__m128i s, __m128i d) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, alpha), _mm_mullo_epi16(d, inverse)),
                                      _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(sum, _mm_set1_epi16(1)), _mm_srli_epi16(sum, 8)), 8);
}

int blendOpaqueSse2(uint32_t* out, const uint32_t* in, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(out + i);
        const __m128i d = _mm_loadu_si128(at);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, opaque), opaque)) != 0xFFFF) {
            for (int k = i; k < i + 4; ++k) out[k] = blendOver(out[k], in[k]);
            continue;
        }
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i low = overOpaqueHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i high = overOpaqueHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(at, _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
    return i;
}

// The AVX2 path computes as overOpaque16 does (AlphaBlend.h), eight pixels a step.

// One half (four pixels' channel pairs) blended to four 16-bit results a pixel.
__attribute__((target("avx2"))) inline __m256i overOpaquePairsAvx2(__m256i pairs, __m256i weights) {
    const __m256i sum = _mm256_add_epi16(_mm256_maddubs_epi16(weights, pairs), _mm256_set1_epi16(32767));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(sum, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Eight pixels a step; unpacking, shuffling and packing all work within 128-bit halves, so the
// order holds.
__attribute__((target("avx2"))) int blendOpaqueAvx2(uint32_t* out, const uint32_t* in, int n) {
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80));
    // Each pixel's alpha into both bytes of its four channel pairs; the second byte then turned
    // into 255 - alpha.
    const __m256i lowAlpha = _mm256_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7,
                                              3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7);
    const __m256i highAlpha = _mm256_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15,
                                               11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15);
    const __m256i inverse = _mm256_set1_epi16(static_cast<short>(0xFF00));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(out + i);
        const __m256i d = _mm256_loadu_si256(at);
        if (!_mm256_testc_si256(d, opaque)) {
            for (int k = i; k < i + 8; ++k) out[k] = blendOver(out[k], in[k]);
            continue;
        }
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i sb = _mm256_xor_si256(s, bias);
        const __m256i db = _mm256_xor_si256(d, bias);
        const __m256i low = overOpaquePairsAvx2(_mm256_unpacklo_epi8(sb, db),
                                                _mm256_xor_si256(_mm256_shuffle_epi8(s, lowAlpha), inverse));
        const __m256i high = overOpaquePairsAvx2(_mm256_unpackhi_epi8(sb, db),
                                                 _mm256_xor_si256(_mm256_shuffle_epi8(s, highAlpha), inverse));
        _mm256_storeu_si256(at, _mm256_or_si256(_mm256_packus_epi16(low, high), opaque));
    }
    return i;
}

// Sixteen pixels a step, the last block of a row through masks, so that it does all of the row.
__attribute__((target("avx512bw"))) int blendOpaqueAvx512(uint32_t* out, const uint32_t* in, int n) {
    const __m512i opaque = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    for (int i = 0; i < n; i += 16) {
        const __mmask16 inside = firstLanes(n - i);
        const __m512i d = _mm512_maskz_loadu_epi32(inside, out + i);
        if (_mm512_mask_cmplt_epu32_mask(inside, d, opaque) != 0) {  // a destination pixel that is not opaque
            for (int k = i; k < i + 16 && k < n; ++k) out[k] = blendOver(out[k], in[k]);
            continue;
        }
        const __m512i s = _mm512_maskz_loadu_epi32(inside, in + i);
        _mm512_mask_storeu_epi32(out + i, inside, overOpaque16(d, s));
    }
    return n;
}

// Blends the leading whole blocks of a row and answers how many pixels it did.
using BlockBlend = int (*)(uint32_t*, const uint32_t*, int);

BlockBlend chooseBlockBlend() {
    switch (vectorPath()) {
    case VectorPath::Avx512: return blendOpaqueAvx512;
    case VectorPath::Avx2: return blendOpaqueAvx2;
    case VectorPath::Sse2: break;
    }
    return blendOpaqueSse2;
}

VectorPath widestVectorPath() {
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")) return VectorPath::Avx512;
    return __builtin_cpu_supports("avx2") ? VectorPath::Avx2 : VectorPath::Sse2;
}

} // namespace

VectorPath vectorPath() {
    static const VectorPath path = [] {
        const VectorPath widest = widestVectorPath();
        const char* asked = std::getenv("ZORVETTA_VECTORS");
        const std::string_view narrowed = asked ? asked : "";
        if (narrowed == "sse2") return VectorPath::Sse2;
        if (narrowed == "avx2") return std::min(widest, VectorPath::Avx2);
        return widest;
    }();
    return path;
}

uint32_t blendOver(uint32_t dst, uint32_t src) {
    const uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    const uint32_t da = dst >> 24;
    if (da == 255) return overOpaque(dst, src);
    const uint32_t srcWeight = sa * 255;
    const uint32_t dstWeight = da * (255 - sa);
    const uint32_t total = srcWeight + dstWeight;  // result alpha times 255
    if (total == 0) return 0;
    uint32_t out = ((total + 127) / 255) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= ((channel(src, shift) * srcWeight + channel(dst, shift) * dstWeight + total / 2) / total) << shift;
    }
    return out;
}

void blendRowOver(uint32_t* out, const uint32_t* in, int n) {
    static const BlockBlend blocks = chooseBlockBlend();
    for (int i = n > 0 ? blocks(out, in, n) : 0; i < n; ++i) out[i] = blendOver(out[i], in[i]);
}

} // namespace plat
