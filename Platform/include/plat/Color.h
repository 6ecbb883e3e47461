#pragma once

#include <cstdint>

namespace plat {

// A colour as the drawing calls take it: 0x00BBGGRR (red in the low byte).
using Color = uint32_t;

constexpr Color rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<Color>(red) | (static_cast<Color>(green) << 8) | (static_cast<Color>(blue) << 16);
}
constexpr uint8_t redOf(Color c) { return static_cast<uint8_t>(c & 0xFFu); }
constexpr uint8_t greenOf(Color c) { return static_cast<uint8_t>((c >> 8) & 0xFFu); }
constexpr uint8_t blueOf(Color c) { return static_cast<uint8_t>((c >> 16) & 0xFFu); }

// The opaque surface pixel (0xAARRGGBB) of a colour, and the colour of a pixel (alpha dropped).
constexpr uint32_t pixelOf(Color c) {
    return 0xFF000000u | (static_cast<uint32_t>(redOf(c)) << 16) | (static_cast<uint32_t>(greenOf(c)) << 8) | blueOf(c);
}
constexpr Color colorOf(uint32_t pixel) {
    return rgb(static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel));
}

} // namespace plat
