#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "../src/AlphaBlend.h"
#include "DrawingTestSupport.h"
#include "plat/DeviceContext.h"

namespace {

using plat::DeviceContext;
using plat::Rect;
using plat::Surface;

// Used as the untouched background, so a drawing that is to be noticed has to use other colours.
// The pixels of pattern qualify: their lowest byte is 0x40, here it is 0x30.
constexpr uint32_t kSentinel = 0xFF102030u;

// The drawing tests run once more on each narrower vector path (ZORVETTA_VECTORS): the blends take
// the path asked for there, whatever the processor has.
TEST(VectorPath, IsTheOneAskedFor) {
    const char* asked = std::getenv("ZORVETTA_VECTORS");
    if (!asked) GTEST_SKIP() << "the processor's widest path; the runs on the narrower ones check them";
    if (std::string(asked) == "sse2") {
        EXPECT_EQ(plat::vectorPath(), plat::VectorPath::Sse2);
    } else if (std::string(asked) == "avx2") {
        EXPECT_LE(plat::vectorPath(), plat::VectorPath::Avx2);
    }
}

// Gives opaque pixels whose green byte depends on the position: at (2, 3) it is 14 + 39 = 53, so
// the pixel is 0xFF003540. The mask makes larger values wrap at 256, so colours can repeat on big
// surfaces.
Surface pattern(int w, int h) {
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.row(y)[x] = 0xFF000000u | static_cast<uint32_t>((x * 7 + y * 13) & 0xFF) << 8 | 0x40;
    return s;
}

TEST(DeviceContextTest, MemoryContextDrawsOnlyIntoItsSelectedBitmap) {
    auto dc = DeviceContext::createCompatible();
    ASSERT_TRUE(dc);
    EXPECT_TRUE(dc->isMemory());
    // With no bitmap selected there is nothing to draw on: the fill reports failure and the clip
    // box is empty.
    EXPECT_FALSE(dc->fillRect(Rect::ofSize(0, 0, 4, 4)));
    EXPECT_TRUE(dc->clipBox().isEmpty());

    auto bitmap = DeviceContext::createCompatibleBitmap(3, 2);
    ASSERT_TRUE(bitmap);
    // A new bitmap starts as opaque black, here 3 * 2 = 6 pixels.
    EXPECT_EQ(bitmap->pixels, std::vector<uint32_t>(6, 0xFF000000u));
    EXPECT_EQ(dc->selectBitmap(bitmap.get()), nullptr);
    EXPECT_EQ(dc->clipBox(), Rect::ofSize(0, 0, 3, 2));
    // The rectangle runs from -5 to 45 both ways and is cut to the bitmap, so oversized fills
    // succeed and write only the six pixels.
    EXPECT_TRUE(dc->fillRect(Rect::ofSize(-5, -5, 50, 50), &plat::Brush::stock(plat::Brush::Stock::White)));
    EXPECT_EQ(bitmap->pixels, std::vector<uint32_t>(6, 0xFFFFFFFFu));
    // Selecting returns the bitmap that was selected before, which is null the first time.
    EXPECT_EQ(dc->selectBitmap(nullptr), bitmap.get());

    Surface window(2, 2);
    DeviceContext onWindow(window);
    // A context made on a surface does not take a bitmap: the call returns null and the target
    // stays the surface.
    EXPECT_EQ(onWindow.selectBitmap(bitmap.get()), nullptr);
    EXPECT_EQ(onWindow.target(), &window);
}

TEST(DeviceContextTest, CompatibleBitmapSidesAreCapped) {
    struct Case { int w, h; bool made; };
    // The limit itself is still allowed and one more is refused, on either side. The other side is
    // 1 in these cases, which keeps the largest bitmap made here down to a single row.
    for (const Case& c : {Case{1, 1, true}, Case{plat::kMaxBitmapSide, 1, true}, Case{0, 5, false},
                          Case{5, -1, false}, Case{plat::kMaxBitmapSide + 1, 1, false}, Case{1, plat::kMaxBitmapSide + 1, false}}) {
        EXPECT_EQ(DeviceContext::createCompatibleBitmap(c.w, c.h) != nullptr, c.made) << c.w << "x" << c.h;
    }
}

TEST(DeviceContextTest, SelectingAClipReplacesThePreviousOne) {
    Surface s(20, 10, kSentinel);
    DeviceContext dc(s);
    EXPECT_EQ(dc.clipBox(), Rect::ofSize(0, 0, 20, 10));
    dc.selectClipRect(Rect::ofSize(2, 2, 4, 4));
    dc.selectClipRect(Rect::ofSize(10, 0, 30, 30));  // wider than the surface, and apart from the first
    // The second clip spans 10 to 40 across and 0 to 30 down, and is cut to the 20 by 10 surface.
    // Had it been combined with the first, which ends at x = 6, nothing would be left.
    EXPECT_EQ(dc.clipBox(), Rect(10, 0, 20, 10));
    dc.fillRect(Rect::ofSize(0, 0, 20, 10), &plat::Brush::stock(plat::Brush::Stock::Black));
    EXPECT_EQ(inkBounds(s, kSentinel), Rect(10, 0, 20, 10));
    dc.clearClip();
    EXPECT_EQ(dc.clipBox(), Rect::ofSize(0, 0, 20, 10));
}

// Every drawing call, each asked to draw over the whole surface, changes pixels only inside
// the context's clip.
TEST(DeviceContextTest, ClipIsHonouredByEveryDrawingCall) {
    Surface source = pattern(40, 30);
    source.row(3)[3] = plat::pixelOf(0xFC00FF);
    Surface translucent(40, 30, 0x80FF0000u);
    auto font = plat::Font::create({"Verdana", 18, 700, false, true});
    ASSERT_TRUE(font);
    DeviceContext sourceDc(source);
    plat::Brush red(plat::rgb(255, 0, 0));

    using Draw = std::function<void(DeviceContext&)>;
    const std::vector<std::pair<std::string, Draw>> calls = {
        {"fillRect", [&](DeviceContext& dc) { EXPECT_TRUE(dc.fillRect(Rect::ofSize(0, 0, 40, 30), &red)); }},
        {"lineTo", [&](DeviceContext& dc) {
             // Each line starts left of the surface and ends right of it, so the clip has to cut
             // both ends.
             for (int y = 0; y < 30; ++y) { dc.moveTo(-1, y); EXPECT_TRUE(dc.lineTo(41, y)); }
         }},
        {"bitBlt", [&](DeviceContext& dc) { EXPECT_TRUE(dc.bitBlt(0, 0, 40, 30, sourceDc, 0, 0)); }},
        {"transparentBlt", [&](DeviceContext& dc) { EXPECT_TRUE(dc.transparentBlt(0, 0, 40, 30, sourceDc, 0, 0, 0xFC00FF)); }},
        {"alphaBlit", [&](DeviceContext& dc) { EXPECT_TRUE(dc.alphaBlit(0, 0, translucent)); }},
        {"drawText", [&](DeviceContext& dc) {
             dc.selectFont(font.get());
             // The steps of 8 are smaller than the height of 18, so the text boxes overlap and run
             // across all four sides of the clip.
             for (int y = -10; y < 30; y += 8) {
                 Rect r = Rect::ofSize(-3, y, 46, 18);
                 dc.drawText("WWWWWWWWWWWW", r, plat::DT_SINGLELINE);
             }
         }},
        {"drawText opaque, no clip", [&](DeviceContext& dc) {
             dc.selectFont(font.get());
             dc.setBkMode(plat::BkMode::Opaque);
             dc.setBkColor(plat::rgb(0, 0, 255));
             for (int y = -10; y < 30; y += 8) {
                 // The text is far larger than this 2 by 2 box, and DT_NOCLIP lets it spill out
                 // with its opaque background, so only the context's clip can hold it back.
                 Rect r = Rect::ofSize(10, y, 2, 2);
                 dc.drawText("WWW WWW WWW", r, plat::DT_NOCLIP | plat::DT_CENTER);
             }
         }},
    };
    const Rect clip = Rect::ofSize(12, 8, 15, 11);
    for (const auto& [name, draw] : calls) {
        Surface s(40, 30, kSentinel);
        DeviceContext dc(s);
        dc.setTextColor(plat::rgb(255, 255, 255));
        dc.selectClipRect(clip);
        draw(dc);
        const Rect ink = inkBounds(s, kSentinel);
        // Needed for the next check to mean anything, since an empty rectangle would pass it.
        EXPECT_FALSE(ink.isEmpty()) << name << " drew nothing";
        EXPECT_EQ(ink.intersect(clip), ink) << name << " drew outside the clip";
    }
}

// Colour key: only pixels whose colour is exactly the key are left out, whatever their alpha.
TEST(DeviceContextTest, TransparentBltDropsExactlyTheKeyColour) {
    // A Color has red in its lowest byte and a pixel has blue there, so this key matches pixels
    // 0xFFFF00FC and 0x00FF00FC. The neighbours 0xFFFF00FD and 0xFFFE00FC are one step off in blue
    // and in red, and are copied.
    const plat::Color key = 0xFC00FF;
    const std::vector<uint32_t> sourcePixels = {0xFFFF00FCu, 0xFFFF00FDu, 0x00FF00FCu, 0xFFFE00FCu, 0xFF000000u, 0x7F123456u};
    const std::vector<uint32_t> expected = {kSentinel, 0xFFFF00FDu, kSentinel, 0xFFFE00FCu, 0xFF000000u, 0x7F123456u};
    Surface source(3, 2);
    source.pixels = sourcePixels;
    Surface s(3, 2, kSentinel);
    DeviceContext dc(s);
    DeviceContext sourceDc(source);
    ASSERT_TRUE(dc.transparentBlt(0, 0, 3, 2, sourceDc, 0, 0, key));
    EXPECT_EQ(s.pixels, expected);
}

TEST(DeviceContextTest, AlphaBlitIsSourceOverWithStraightAlpha) {
    struct Case { uint32_t dst, src, expected; };
    // In the third case alpha is 0x80 = 128, so red is 255 * 128 / 255 = 128 (0x80) and blue is
    // 255 * 127 / 255 = 127 (0x7F).
    const Case cases[] = {
        {0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u},  // opaque source replaces
        {0xFF0000FFu, 0x00FF0000u, 0xFF0000FFu},  // transparent source leaves the pixel
        {0xFF0000FFu, 0x80FF0000u, 0xFF80007Fu},  // half red over blue
        {0xFFFFFFFFu, 0x40000000u, 0xFFBFBFBFu},  // a quarter black over white
        {0x00000000u, 0x80FF0000u, 0x80FF0000u},  // over nothing the source stays as it is
        {0x800000FFu, 0x80FF0000u, 0xC0AA0055u},  // half over half: alpha 3/4, colour 2:1
    };
    for (const Case& c : cases) {
        Surface s(1, 1, c.dst);
        Surface picture(1, 1, c.src);
        DeviceContext dc(s);
        ASSERT_TRUE(dc.alphaBlit(0, 0, picture));
        EXPECT_EQ(s.pixels[0], c.expected) << std::hex << c.dst << " " << c.src;
    }
}

// Over an opaque target every channel is (source * alpha + target * (255 - alpha)) / 255,
// rounded to nearest, for every alpha and for extreme channel values.
TEST(DeviceContextTest, AlphaBlitOverOpaqueTargetsRoundsEveryChannel) {
    const uint32_t colours[] = {0x000000u, 0xFFFFFFu, 0xFF0080u, 0x01FE7Fu};
    Surface picture(256, 1);
    for (uint32_t src : colours) {
        for (uint32_t dst : colours) {
            // The column number serves as the alpha, so one blit covers all 256 of them for a pair
            // of colours.
            for (int a = 0; a < 256; ++a) picture.row(0)[a] = static_cast<uint32_t>(a) << 24 | src;
            Surface s(256, 1, 0xFF000000u | dst);
            DeviceContext dc(s);
            ASSERT_TRUE(dc.alphaBlit(0, 0, picture));
            for (uint32_t a = 0; a < 256; ++a) {
                uint32_t expected = 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    const uint32_t c = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
                    // Adding 127 before dividing by 255 rounds to nearest. At alpha 1 over black,
                    // a channel of 0x80 gives (128 + 127) / 255 = 1, while 0x7F gives 254 / 255 =
                    // 0.
                    expected |= ((c * a + d * (255 - a) + 127) / 255) << shift;
                }
                ASSERT_EQ(s.row(0)[a], expected) << std::hex << src << " over " << dst << " alpha " << a;
            }
        }
    }
}

// Source over with straight alpha, one pixel at a time, for comparing the blit with.
uint32_t referenceOver(uint32_t dst, uint32_t src) {
    const uint32_t sa = src >> 24, da = dst >> 24;
    // The two ends return a pixel unchanged. A source of alpha 0 keeps even the colour bits of a
    // fully clear target, which blending would not be sure to preserve.
    if (sa == 255) return src;
    if (sa == 0) return dst;
    uint32_t out = 0;
    if (da == 255) {
        out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t c = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
            out |= ((c * sa + d * (255 - sa) + 127) / 255) << shift;
        }
        return out;
    }
    // Each colour is weighted by its share of the final alpha, scaled by 255. For 0x80FF0000 over
    // 0x800000FF the weights are 32640 and 16256, total 48896: alpha is 192 (0xC0), red 170 (0xAA)
    // and blue 85 (0x55). The total is at most 65025, so the products stay within 32 bits.
    const uint32_t ws = sa * 255, wd = da * (255 - sa), total = ws + wd;
    if (total == 0) return 0;
    out = ((total + 127) / 255) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= ((c * ws + d * wd + total / 2) / total) << shift;
    }
    return out;
}

// Many pixels of every alpha over targets that are opaque in long runs and translucent here and
// there, at offsets and widths that leave partial vector blocks at both ends of each row.
TEST(DeviceContextTest, AlphaBlitMatchesOnePixelAtATimeOverMixedTargets) {
    uint32_t state = 12345;
    // A fixed seed makes every run use the same pixels, and unsigned arithmetic wraps without
    // trouble. The state carries on from one width to the next, so each width gets fresh data.
    const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (int width : {1, 3, 8, 13, 31, 64, 97}) {
        Surface picture(width, 29);
        for (uint32_t& p : picture.pixels) p = next();
        Surface target(120, 40);
        for (uint32_t& p : target.pixels) {
            const uint32_t v = next();
            // When the top five bits are zero the value is kept as it is, with an alpha of 0 to 7;
            // otherwise alpha is forced to 255.
            p = (v >> 27) == 0 ? v : v | 0xFF000000u;  // about one pixel in 32 translucent
        }
        for (int row = 0; row < 8; ++row) target.row(row)[17] &= 0x00FFFFFFu;  // and some fully clear
        const Surface before = target;
        DeviceContext dc(target);
        // Left comes out as -1, 1 or 4, and the top three rows of the picture are always cut off.
        // Width 1 lands at -1, wholly outside the target, and the blit must still succeed and
        // change nothing.
        const int left = width % 7 - 2, top = -3;
        ASSERT_TRUE(dc.alphaBlit(left, top, picture));
        for (int y = 0; y < target.height; ++y) {
            for (int x = 0; x < target.width; ++x) {
                const bool covered = picture.contains(x - left, y - top);
                const uint32_t expected =
                    covered ? referenceOver(before.row(y)[x], picture.row(y - top)[x - left]) : before.row(y)[x];
                ASSERT_EQ(target.row(y)[x], expected) << "width " << width << " at " << x << "," << y;
            }
        }
    }
}

TEST(DeviceContextTest, BlitsCopyTheOverlapOfSourceAndTarget) {
    Surface source = pattern(8, 8);
    Surface s(10, 10, kSentinel);
    DeviceContext dc(s);
    DeviceContext sourceDc(source);
    // Reads past the source's right and bottom edges leave those pixels alone.
    ASSERT_TRUE(dc.bitBlt(4, 5, 10, 10, sourceDc, 2, 3));
    // From (2, 3) the source has 6 by 5 pixels left, and from (4, 5) the target has room for just
    // as many. Target (9, 9) therefore takes source (7, 7).
    EXPECT_EQ(inkBounds(s, kSentinel), Rect(4, 5, 10, 10));
    EXPECT_EQ(s.row(5)[4], source.row(3)[2]);
    EXPECT_EQ(s.row(9)[9], source.row(7)[7]);
    // Negative source positions start the copy further in.
    Surface t(10, 10, kSentinel);
    DeviceContext tdc(t);
    ASSERT_TRUE(tdc.bitBlt(0, 0, 4, 4, sourceDc, -2, -1));
    // Source column -2 and row -1 do not exist, so two columns and one row are skipped. The far
    // edges stay at 4, which shows that the copy is cut and not shifted.
    EXPECT_EQ(inkBounds(t, kSentinel), Rect(2, 1, 4, 4));
    EXPECT_EQ(t.row(1)[2], source.row(0)[0]);
}

// Source and target overlap, so the order of copying matters: going forwards would reread
// overwritten pixels in the first move, going backwards in the second. All 36 pixels of the
// pattern differ at this size, so a misplaced one is noticed.
TEST(DeviceContextTest, BitBltWithinOneSurfaceMovesPixelsWithoutSmearing) {
    Surface s = pattern(6, 6);
    const Surface before = s;
    DeviceContext dc(s);
    ASSERT_TRUE(dc.bitBlt(1, 2, 5, 4, dc, 0, 0));  // down and right
    for (int y = 2; y < 6; ++y)
        for (int x = 1; x < 6; ++x) EXPECT_EQ(s.row(y)[x], before.row(y - 2)[x - 1]) << x << "," << y;
    Surface u = pattern(6, 6);
    const Surface original = u;
    DeviceContext udc(u);
    ASSERT_TRUE(udc.bitBlt(0, 0, 5, 4, udc, 1, 2));  // up and left
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(u.row(y)[x], original.row(y + 2)[x + 1]) << x << "," << y;
}

// Copies of whole rows, where both surfaces' rows lie end to end, against a pixel-by-pixel
// reference: from another surface of the target's width, of another width, and within one surface
// downwards and upwards (overlapping).
TEST(DeviceContextTest, WholeRowBlitsMatchAPixelByPixelCopy) {
    struct Case {
        const char* name;
        int sourceWidth;  // 0: the target itself
        int y, height, sy;
    };
    const Case cases[] = {
        {"same width, rows 1..5 to 3..7", 6, 3, 5, 1},
        {"wider source", 9, 0, 8, 0},
        {"within one surface, down", 0, 3, 5, 0},
        {"within one surface, up", 0, 0, 5, 3},
    };
    for (const Case& c : cases) {
        Surface target = pattern(6, 8);
        Surface other = pattern(c.sourceWidth > 0 ? c.sourceWidth : 1, 8);
        for (uint32_t& p : other.pixels) p ^= 0x00FFFFFFu;
        const Surface& source = c.sourceWidth > 0 ? other : target;
        const Surface sourceBefore = source;
        const Surface targetBefore = target;
        DeviceContext dc(target);
        DeviceContext sourceDc(c.sourceWidth > 0 ? other : target);
        ASSERT_TRUE(dc.bitBlt(0, c.y, 6, c.height, c.sourceWidth > 0 ? sourceDc : dc, 0, c.sy)) << c.name;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool copied = y >= c.y && y < c.y + c.height;
                const uint32_t expected = copied ? sourceBefore.row(y - c.y + c.sy)[x] : targetBefore.row(y)[x];
                ASSERT_EQ(target.row(y)[x], expected) << c.name << " at " << x << "," << y;
            }
    }
}

TEST(DeviceContextTest, LinesOfAClosedOutlineCoverEveryEdgePixelOnce) {
    Surface s(8, 6, kSentinel);
    DeviceContext dc(s);
    plat::Pen white(plat::rgb(255, 255, 255));
    dc.selectPen(&white);
    dc.moveTo(1, 1);
    // Each line leaves out its end pixel and the next one draws it as its start; the last ends on
    // the corner where the first began. That makes 5 + 3 + 5 + 3 = 16 pixels, the whole outline.
    for (auto [x, y] : {std::pair{6, 1}, {6, 4}, {1, 4}, {1, 1}}) ASSERT_TRUE(dc.lineTo(x, y));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool edge = (x >= 1 && x <= 6 && (y == 1 || y == 4)) || (y >= 1 && y <= 4 && (x == 1 || x == 6));
            EXPECT_EQ(s.row(y)[x], edge ? 0xFFFFFFFFu : kSentinel) << x << "," << y;
        }
    }
    // A line stops short of its end point, which becomes the current point.
    Surface t(5, 1, kSentinel);
    DeviceContext tdc(t);
    tdc.moveTo(0, 0);
    tdc.lineTo(3, 0);
    EXPECT_EQ(inkBounds(t, kSentinel), Rect(0, 0, 3, 1));
    // Returns the point it replaces, which is how the current point is read here.
    EXPECT_EQ(tdc.moveTo(0, 0), (plat::Point{3, 0}));
}

TEST(DeviceContextTest, HollowBrushFillsNothingAndDefaultBrushIsWhite) {
    Surface s(4, 4, kSentinel);
    DeviceContext dc(s);
    // A hollow brush counts as a successful fill although no pixel changes, unlike having no brush
    // at all, which fails at the end of this test.
    EXPECT_TRUE(dc.fillRect(Rect::ofSize(0, 0, 4, 4), &plat::Brush::stock(plat::Brush::Stock::Hollow)));
    EXPECT_EQ(inkBounds(s, kSentinel), Rect{});
    EXPECT_TRUE(dc.fillRect(Rect::ofSize(1, 1, 2, 2)));
    EXPECT_EQ(s.row(1)[1], 0xFFFFFFFFu);
    EXPECT_EQ(dc.selectBrush(nullptr), &plat::Brush::stock(plat::Brush::Stock::White));
    EXPECT_FALSE(dc.fillRect(Rect::ofSize(0, 0, 1, 1)));
}

} // namespace
