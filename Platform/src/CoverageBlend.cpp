#include "CoverageBlend.h"

#include <cstring>
#include <emmintrin.h>

#include "AlphaBlend.h"

namespace plat {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// x / 255 rounded down for 0 <= x < 65535, as (x + 1 + (x >> 8)) >> 8, on 16-bit lanes.
inline uint32_t divide255Lanes(uint32_t x) { return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu; }

inline __m128i divide255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// The colour with alpha a over an opaque pixel: each channel (c * a + d * (255 - a) + 127) / 255.
inline uint32_t overOpaque(uint32_t dst, uint32_t colour, uint32_t a) {
    const uint32_t inv = 255 - a;
    const uint32_t rb = (colour & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * inv + 0x007F007Fu;
    const uint32_t g = ((colour >> 8) & 0xFFu) * a + ((dst >> 8) & 0xFFu) * inv + 0x7Fu;
    return kOpaque | divide255Lanes(rb) | (divide255Lanes(g) << 8);
}

inline uint32_t blendOne(uint32_t dst, uint32_t colour, uint32_t a) {
    if (a == 0) return dst;
    return (dst >> 24) == 255 ? overOpaque(dst, colour, a) : blendOver(dst, (a << 24) | colour);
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

} // namespace

void blendCoverage(Surface& target, const Rect& box, const uint8_t* coverage, int stride, uint32_t colour) {
    const __m128i colourLanes = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), _mm_setzero_si128());
    const int n = box.width();
    // The first pixel past the surface: a last block may reach past the box but not past this.
    const uint32_t* limit = target.pixels.data() + target.pixels.size();
    for (int row = box.top; row < box.bottom; ++row) {
        uint32_t* out = target.row(row) + box.left;
        const uint8_t* cover = coverage + static_cast<ptrdiff_t>(row - box.top) * stride;
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            uint32_t four;
            std::memcpy(&four, cover + i, sizeof four);
            if (four != 0) blendFour(out + i, four, 4, colour, colourLanes);
        }
        const int rest = n - i;
        if (rest == 0) continue;
        uint32_t four;
        std::memcpy(&four, cover + i, sizeof four);
        four &= 0xFFFFFFFFu >> (8 * (4 - rest));
        if (four == 0) continue;
        if (out + i + 4 <= limit) {
            blendFour(out + i, four, rest, colour, colourLanes);
        } else {
            for (int k = i; k < n; ++k) out[k] = blendOne(out[k], colour, cover[k]);
        }
    }
}

} // namespace plat
