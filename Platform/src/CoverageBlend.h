#pragma once

#include <cstdint>

#include "plat/Rect.h"
#include "plat/Surface.h"

namespace plat {

// Blends one colour (0x00RRGGBB) over the pixels of box in target, pixel (x, y) with the alpha
// coverage[(y - box.top) * stride + x - box.left], each exactly as blendOver(pixel, (alpha << 24) |
// colour) does: a glyph is drawn with it. Blocks of four opaque destination pixels, the common
// case, take a vector path; a row's last block may read and write back unchanged the pixels just
// past the box, so the coverage must have three readable bytes after the box's last row.
void blendCoverage(Surface& target, const Rect& box, const uint8_t* coverage, int stride, uint32_t colour);

} // namespace plat
