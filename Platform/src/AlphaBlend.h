#pragma once

#include <cstdint>

namespace plat {

// Source over destination with straight (not premultiplied) alpha, one pixel.
uint32_t blendOver(uint32_t dst, uint32_t src);

// Blends n source pixels over n destination pixels, each exactly as blendOver does. Runs of
// opaque destination pixels, the common case, take a vector path chosen for the processor.
void blendRowOver(uint32_t* out, const uint32_t* in, int n);

} // namespace plat
