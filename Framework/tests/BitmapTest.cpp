/*
 * Draws tiny bitmaps and compares single pixels to check plain copies, copies without the key
 * colour, alpha blending and the -1 for missing parts.
 */
#include <gtest/gtest.h>

#include "Bitmap.h"

namespace {

constexpr uint32_t kBackground = 0xFF203040u;

// An opaque 2x2 bitmap in its memory context: key pixel, red, green, blue.
std::unique_ptr<Bitmap> opaque(bool keyed) {
    auto b = std::make_unique<Bitmap>();
    b->hBitmap = plat::DeviceContext::createCompatibleBitmap(2, 2);
    b->hBitmap->pixels = {0xFFFF00FCu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    b->hDC = plat::DeviceContext::createCompatible();
    b->hDC->selectBitmap(b->hBitmap.get());
    b->width = b->height = 2;
    b->fColorKey = keyed;
    // The colour of the first pixel, 0xFFFF00FC, with red and blue swapped: a key holds red in its
    // lowest byte.
    b->colorKey = 0x00FC00FF;
    return b;
}

TEST(BitmapTest, DrawsByCopyOrWithoutTheKeyColourAndRemembersWhere) {
    for (bool keyed : {false, true}) {
        plat::Surface target(4, 4, kBackground);
        plat::DeviceContext dc(target);
        auto b = opaque(keyed);
        // Drawn at (1, 2), the four pixels land on (1, 2), (2, 2), (1, 3) and (2, 3).
        EXPECT_EQ(b->render(&dc, 1, 2), 0);
        EXPECT_EQ(b->x, 1);
        EXPECT_EQ(b->y, 2);
        EXPECT_EQ(target.row(2)[1], keyed ? kBackground : 0xFFFF00FCu);
        EXPECT_EQ(target.row(2)[2], 0xFFFF0000u);
        EXPECT_EQ(target.row(3)[2], 0xFF0000FFu);
        EXPECT_EQ(target.row(1)[1], kBackground);
    }
}

TEST(BitmapTest, AlphaPicturesAreLaidOverTheTarget) {
    plat::Surface target(2, 1, 0xFF0000FFu);
    plat::DeviceContext dc(target);
    Bitmap b;
    b.fAlpha = true;
    b.image = std::make_unique<plat::Surface>(2, 1);
    b.image->pixels = {0x80FF0000u, 0x00FFFFFFu};
    b.width = 2;
    b.height = 1;
    EXPECT_EQ(b.render(&dc, 0, 0), 0);
    // Alpha 0x80 is 128 of 255, which leaves 128 red (0x80) and 127 of the blue below (0x7F). The
    // second pixel has alpha 0 and changes nothing, although its colour is white.
    EXPECT_EQ(target.pixels, (std::vector<uint32_t>{0xFF80007Fu, 0xFF0000FFu}));
}

TEST(BitmapTest, NothingToDrawWithFails) {
    plat::Surface target(2, 2);
    plat::DeviceContext dc(target);
    Bitmap empty;
    EXPECT_EQ(empty.render(&dc, 0, 0), -1);
    Bitmap alphaWithoutPicture;
    alphaWithoutPicture.fAlpha = true;
    EXPECT_EQ(alphaWithoutPicture.render(&dc, 0, 0), -1);
    EXPECT_EQ(opaque(false)->render(nullptr, 0, 0), -1);
    auto noContext = opaque(false);
    // The bitmap itself is still there; the lost memory context alone makes the drawing fail.
    noContext->hDC.reset();
    EXPECT_EQ(noContext->render(&dc, 0, 0), -1);
}

} // namespace
