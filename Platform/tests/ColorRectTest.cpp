/*
 * Checks colour conversion and rectangle arithmetic at compile time through static_assert.
 */
#include <gtest/gtest.h>

#include "plat/DeviceContext.h"
#include "plat/Png.h"

namespace {

TEST(ColorTest, ColorrefAndPixelConvertBothWays) {
    constexpr plat::Color key = plat::rgb(0xFF, 0x00, 0xFC);
    // Red sits in the lowest byte here, but above green and blue in a pixel.
    static_assert(key == 0x00FC00FFu);
    static_assert(plat::pixelOf(key) == 0xFFFF00FCu);
    // The alpha byte 0x12 is dropped.
    static_assert(plat::colorOf(0x12FF00FCu) == key);
    static_assert(plat::redOf(key) == 0xFF && plat::greenOf(key) == 0 && plat::blueOf(key) == 0xFC);
}

TEST(RectTest, IntersectionOfDisjointRectanglesIsEmpty) {
    constexpr plat::Rect a = plat::Rect::ofSize(0, 0, 10, 10);
    static_assert(a.intersect(plat::Rect::ofSize(5, 5, 10, 10)) == plat::Rect{5, 5, 10, 10});
    // Right edges are exclusive, so touching at x = 10 shares nothing.
    static_assert(a.intersect(plat::Rect::ofSize(10, 0, 5, 5)).isEmpty());
    static_assert(!a.contains(10, 0) && a.contains(9, 9));
}

} // namespace
