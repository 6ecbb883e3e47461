#include "CoverageBlend.h"

#include <cstring>
#include <emmintrin.h>

#include "AlphaBlend.h"

namespace plat {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

inline __m128i divide255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

inline uint32_t blendOne(uint32_t dst, uint32_t colour, uint32_t a) {
    const uint32_t src = (a << 24) | colour;
    if (a == 0) return dst;
    return (dst >> 24) == 255 ? overOpaque(dst, src) : blendOver(dst, src);
}

// Two pixels of eight 16-bit channels: c * a + d * (255 - a) + 127, then divided by 255. The sum is
// at most 65152, so no lane overflows.
inline __m128i overOpaqueHalf(__m128i colour, __m128i d, __m128i a) {
    const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(colour, a), _mm_mullo_epi16(d, inv)), _mm_set1_epi16(127));
    return divide255(sum);
}

// Four pixels from out with the coverage in the bytes of four, the first byte for the first pixel.
// Only the first count are the glyph's; the others have coverage 0, so that the vector path writes
// them back as they were and the pixel-by-pixel path leaves them alone.
inline void blendFour(uint32_t* out, uint32_t four, int count, uint32_t colour, __m128i colourLanes) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, opaque), opaque)) != 0xFFFF) {
        for (int k = 0; k < count; ++k) out[k] = blendOne(out[k], colour, (four >> (8 * k)) & 0xFFu);
        return;
    }
    // Each pixel's coverage in the four channels of its pixel; a coverage of 0 leaves an opaque
    // pixel exactly as it was.
    __m128i a = _mm_cvtsi32_si128(static_cast<int>(four));
    a = _mm_unpacklo_epi8(a, a);
    a = _mm_unpacklo_epi16(a, a);
    const __m128i low = overOpaqueHalf(colourLanes, _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(a, zero));
    const __m128i high = overOpaqueHalf(colourLanes, _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(a, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_packus_epi16(low, high), opaque));
}

// One row of n pixels, four a step. The last block may read and write back unchanged the pixels
// past the row, but none past limit.
void blendRowSse2(uint32_t* out, const uint8_t* cover, int n, uint32_t colour, __m128i colourLanes,
                  const uint32_t* limit) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t four;
        std::memcpy(&four, cover + i, sizeof four);
        if (four != 0) blendFour(out + i, four, 4, colour, colourLanes);
    }
    const int rest = n - i;
    if (rest == 0) return;
    uint32_t four;
    std::memcpy(&four, cover + i, sizeof four);
    four &= 0xFFFFFFFFu >> (8 * (4 - rest));
    if (four == 0) return;
    if (out + i + 4 <= limit) {
        blendFour(out + i, four, rest, colour, colourLanes);
    } else {
        for (int k = i; k < n; ++k) out[k] = blendOne(out[k], colour, cover[k]);
    }
}

void blendBoxSse2(Surface& target, const Rect& box, const uint8_t* coverage, int stride, uint32_t colour) {
    const __m128i colourLanes = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), _mm_setzero_si128());
    // The first pixel past the surface: a last block may reach past the box but not past this.
    const uint32_t* limit = target.pixels.data() + target.pixels.size();
    for (int row = box.top; row < box.bottom; ++row) {
        blendRowSse2(target.row(row) + box.left, coverage + static_cast<ptrdiff_t>(row - box.top) * stride, box.width(),
                     colour, colourLanes, limit);
    }
}

// Sixteen pixels a step, the last block of a row through masks, so that nothing past the box is
// touched: a glyph's row is mostly one step.
__attribute__((target("avx512bw,avx512vl"))) void blendBoxAvx512(Surface& target, const Rect& box,
                                                                  const uint8_t* coverage, int stride, uint32_t colour) {
    const __m512i colourLanes = _mm512_set1_epi32(static_cast<int>(colour));
    const __m512i opaque = _mm512_set1_epi32(static_cast<int>(kOpaque));
    const int n = box.width();
    for (int row = box.top; row < box.bottom; ++row) {
        uint32_t* out = target.row(row) + box.left;
        const uint8_t* cover = coverage + static_cast<ptrdiff_t>(row - box.top) * stride;
        for (int i = 0; i < n; i += 16) {
            const __mmask16 inside = firstLanes(n - i);
            const __m128i alpha = _mm_maskz_loadu_epi8(inside, cover + i);
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(alpha, _mm_setzero_si128())) == 0xFFFF) continue;
            const __m512i d = _mm512_maskz_loadu_epi32(inside, out + i);
            if (_mm512_mask_cmplt_epu32_mask(inside, d, opaque) != 0) {  // a destination pixel that is not opaque
                for (int k = i; k < i + 16 && k < n; ++k) out[k] = blendOne(out[k], colour, cover[k]);
                continue;
            }
            const __m512i lanes = _mm512_maskz_slli_epi32(inside, _mm512_maskz_cvtepu8_epi32(inside, alpha), 24);
            _mm512_mask_storeu_epi32(out + i, inside, overOpaque16(d, _mm512_or_si512(lanes, colourLanes)));
        }
    }
}

using BoxBlend = void (*)(Surface&, const Rect&, const uint8_t*, int, uint32_t);

BoxBlend chooseBoxBlend() {
    return vectorPath() == VectorPath::Avx512 ? blendBoxAvx512 : blendBoxSse2;
}

} // namespace

void blendCoverage(Surface& target, const Rect& box, const uint8_t* coverage, int stride, uint32_t colour) {
    static const BoxBlend blendBox = chooseBoxBlend();
    blendBox(target, box, coverage, stride, colour);
}

} // namespace plat
