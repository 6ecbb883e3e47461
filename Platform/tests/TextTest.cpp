/*
 * Checks font creation, UTF-8 decoding and text drawing in the plat library. Expected widths come
 * from the font under test through textWidth, while heights and file names are fixed numbers and
 * strings. Drawing tests either compare the bounds of the ink, or compare a whole surface pixel by
 * pixel with one built another way: from simpler text, or glyph by glyph. The draw helper gives
 * each call its own surface and context, so no state passes from one drawing to the next. A
 * context is given a bare font pointer, and the tests keep the owning pointer alive while they
 * draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DrawingTestSupport.h"
#include "plat/DeviceContext.h"

namespace {

using plat::DeviceContext;
using plat::Rect;
using plat::Surface;

// Opaque black. The ink bounds are found relative to this value, so a surface has to be filled
// with it before drawing.
constexpr uint32_t kBackground = 0xFF000000u;

// ASSERT_TRUE cannot be used in a function that returns a value, so a failed creation is recorded
// as a test failure and the null pointer is still returned.
std::unique_ptr<plat::Font> verdana(int height, int weight = 400) {
    auto font = plat::Font::create({"Verdana", height, weight});
    EXPECT_TRUE(font) << "no DejaVu font for height " << height;
    return font;
}

// The cell height is the requested height for every size and style the screens use.
TEST(FontTest, CellHeightEqualsTheRequestedHeight) {
    for (int height : {8, 10, 12, 14, 15, 16, 18, 24}) {
        for (int weight : {400, 700}) {
            for (bool italic : {false, true}) {
                auto font = plat::Font::create({"Verdana", height, weight, italic});
                // ASSERT ends the test here, because the metrics below are read through the
                // pointer.
                ASSERT_TRUE(font);
                const plat::TextMetrics& m = font->metrics();
                EXPECT_EQ(m.height, height) << height << " " << weight << " " << italic;
                // Ascent and descent together fill the cell, so the baseline lies ascent rows
                // below the top of a line. The glyph and underline tests rely on this.
                EXPECT_EQ(m.ascent + m.descent, height);
                EXPECT_GT(m.descent, 0);
                EXPECT_EQ(m.weight, weight);
                EXPECT_EQ(m.italic, italic);
            }
        }
    }
}

// The table covers how a description is resolved: the face name is matched without regard to case,
// an unknown face falls back to the sans file, and weight and italic together choose among four
// files.
TEST(FontTest, FacesMapToDejaVuAndOtherHeightsAreUnderstood) {
    struct Case { plat::FontDescription d; const char* file; int height; };
    const Case cases[] = {
        {{"Verdana", 16, 400}, "DejaVuSans.ttf", 16},
        {{"verdana", 16, 700}, "DejaVuSans-Bold.ttf", 16},
        {{"Verdana", 16, 400, true}, "DejaVuSans-Oblique.ttf", 16},
        {{"Verdana", 16, 700, true}, "DejaVuSans-BoldOblique.ttf", 16},
        {{"No Such Face", 12, 400}, "DejaVuSans.ttf", 12},
        {{"Verdana", 0, 400}, "DejaVuSans.ttf", 16},     // 0: the default height
        {{"Verdana", -16, 400}, "DejaVuSans.ttf", 19},   // negative: the em size, cell grows by the leading
    };
    for (const Case& c : cases) {
        auto font = plat::Font::create(c.d);
        ASSERT_TRUE(font) << c.d.face;
        EXPECT_EQ(font->fileName(), c.file) << c.d.face << " " << c.d.height;
        EXPECT_EQ(font->metrics().height, c.height) << c.d.face << " " << c.d.height;
    }
    // A height that is far too large is refused with null; it is not reduced to a usable size.
    EXPECT_EQ(plat::Font::create({"Verdana", 100000}), nullptr);
    ASSERT_TRUE(plat::defaultFont());
    EXPECT_EQ(plat::defaultFont()->metrics().height, 16);
}

TEST(FontTest, BoldTextIsWiderAndEveryCharacterAdvances) {
    auto plain = verdana(16);
    auto bold = verdana(16, 700);
    EXPECT_GT(bold->textWidth("Guide 12:30 PM"), plain->textWidth("Guide 12:30 PM"));
    // A width is the plain sum of the advances, with no kerning between the letters. Later tests
    // use this when they take the width of a prefix as the position of the next character.
    EXPECT_EQ(plain->textWidth("ab"), plain->textWidth("a") + plain->textWidth("b"));
    // The escape \xA9 ends at the t because t is not a hexadecimal digit, so this literal needs no
    // split.
    EXPECT_GT(plain->textWidth("\xC3\xA9t\xC3\xA9"), 0);  // "été"
    EXPECT_EQ(plain->textWidth(""), 0);
}

TEST(Utf8Test, MalformedBytesBecomeReplacementCharacters) {
    EXPECT_EQ(plat::decodeUtf8("a\xC3\xA9"), U"a\u00E9");
    // A three-byte and a four-byte sequence, each giving a single code point.
    EXPECT_EQ(plat::decodeUtf8("\xE2\x82\xAC\xF0\x9F\x93\xBA"), U"\u20AC\U0001F4FA");
    // The literal is split because b is a hexadecimal digit: written together, \xFFb would be read
    // as one escape.
    EXPECT_EQ(plat::decodeUtf8("\xFF" "b"), U"\uFFFDb");
    EXPECT_EQ(plat::decodeUtf8("\xC3"), U"\uFFFD");              // cut short
    // The overlong and surrogate sequences give one replacement for each byte, two here and three
    // on the next line, not one for the whole sequence.
    EXPECT_EQ(plat::decodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");    // overlong
    EXPECT_EQ(plat::decodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
}

// Rectangles that DT_CALCRECT gives: single line, line feeds, word wrapping.
TEST(DrawTextTest, MeasuredRectangles) {
    auto font = verdana(16);
    const int h = 16;
    auto width = [&](const char* text) { return font->textWidth(text); };
    // The exact width at which two words still share a line; the cases use it and one pixel less
    // to test both sides of the limit.
    const int twoWords = width("alpha beta");
    struct Case {
        std::string name;
        std::string text;
        int rectWidth;
        unsigned format;
        Rect expected;
    };
    // The expected width is that of the widest line, even when it exceeds the rectangle. In the
    // third case the rectangle is 10 wide, but the result is as wide as "beta gamma", and its
    // three lines of 16 put the bottom at 7 + 48 = 55.
    const std::vector<Case> cases = {
        {"single line", "alpha beta gamma", 30, plat::DT_SINGLELINE, Rect(5, 7, 5 + width("alpha beta gamma"), 7 + h)},
        {"single line ignores line feeds", "alpha\nbeta", 300, plat::DT_SINGLELINE, Rect(5, 7, 5 + width("alphabeta"), 7 + h)},
        {"line feeds break without wrapping", "alpha\nbeta gamma\nx", 10, 0, Rect(5, 7, 5 + width("beta gamma"), 7 + 3 * h)},
        {"closing line feed adds no line", "alpha\n", 300, 0, Rect(5, 7, 5 + width("alpha"), 7 + h)},
        {"empty lines count", "alpha\n\nbeta", 300, 0, Rect(5, 7, 5 + width("alpha"), 7 + 3 * h)},
        {"wrap when exactly two words fit", "alpha beta gamma", twoWords, plat::DT_WORDBREAK, Rect(5, 7, 5 + twoWords, 7 + 2 * h)},
        {"wrap one pixel short", "alpha beta gamma", twoWords - 1, plat::DT_WORDBREAK,
         Rect(5, 7, 5 + std::max({width("alpha"), width("beta"), width("gamma")}), 7 + 3 * h)},
        {"wrap at spaces and line feeds", "alpha beta\ngamma", 1000, plat::DT_WORDBREAK, Rect(5, 7, 5 + twoWords, 7 + 2 * h)},
        {"long word keeps its own line", "a extraordinarily b", width("a b"), plat::DT_WORDBREAK,
         Rect(5, 7, 5 + width("extraordinarily"), 7 + 3 * h)},
        {"leading spaces stay, spaces at breaks go", "  alpha   beta", width("  alpha"), plat::DT_WORDBREAK,
         Rect(5, 7, 5 + width("  alpha"), 7 + 2 * h)},
        {"empty text", "", 100, plat::DT_WORDBREAK, Rect(5, 7, 5, 7)},
    };
    auto memory = DeviceContext::createCompatible();  // measuring needs no bitmap
    memory->selectFont(font.get());
    for (const Case& c : cases) {
        // A fresh rectangle for each case, since measuring writes the result back into it. Its
        // bottom starts at 47, so three lines must enlarge it to 55 and empty text must shrink it
        // to 7.
        Rect r = Rect::ofSize(5, 7, c.rectWidth, 40);
        const int height = memory->drawText(c.text, r, c.format | plat::DT_CALCRECT | plat::DT_NOPREFIX);
        EXPECT_EQ(r, c.expected) << c.name;
        // The return value is the measured height, which is 0 for empty text.
        EXPECT_EQ(height, c.expected.height()) << c.name;
    }
}

// What one drawing left behind: the bounds of the changed pixels, the value drawText returned and
// the surface itself for exact comparison.
struct Drawn {
    Rect ink;
    int result = 0;
    Surface surface;
};

// The rectangle is taken by value because drawText wants one it can modify, while the callers pass
// constants and reuse them.
Drawn draw(const plat::Font& font, const std::string& text, Rect rect, unsigned format, const Rect* clip = nullptr) {
    Drawn d{{}, 0, Surface(200, 120, kBackground)};
    DeviceContext dc(d.surface);
    // A context starts in opaque mode, which also paints the box behind the text; transparent mode
    // leaves just the glyphs as ink.
    dc.setBkMode(plat::BkMode::Transparent);
    dc.setTextColor(plat::rgb(255, 255, 255));
    dc.selectFont(&font);
    if (clip) dc.selectClipRect(*clip);
    d.result = dc.drawText(text, rect, format);
    d.ink = inkBounds(d.surface, kBackground);
    return d;
}

// Placement moves the ink by exactly the room left in the rectangle; vertical placement acts
// only on single lines.
TEST(DrawTextTest, PlacementShiftsTheTextByTheRoomLeft) {
    auto font = verdana(16);
    const std::string text = "Placed";
    // The pixels left over beside the text. Right alignment moves it by all of them, centring by
    // half, rounded down.
    const int room = 120 - font->textWidth(text);
    const Rect rect = Rect::ofSize(10, 20, 120, 60);
    // Left and top alignment serve as the reference that the cases are measured from.
    const Drawn base = draw(*font, text, rect, plat::DT_SINGLELINE);
    ASSERT_FALSE(base.ink.isEmpty());
    // The ink has to stay within the 16 rows of the cell, from 20 up to but not including 36.
    EXPECT_GE(base.ink.top, 20);
    EXPECT_LE(base.ink.bottom, 36);
    EXPECT_EQ(base.result, 16);
    // The result is the distance from the top of the rectangle to the bottom of the text. Centred
    // vertically, the text starts at (60 - 16) / 2 = 22, so the result is 22 + 16 = 38; at the
    // bottom it is the full 60.
    struct Case { const char* name; unsigned format; int dx, dy, result; };
    const Case cases[] = {
        {"centre", plat::DT_SINGLELINE | plat::DT_CENTER, room / 2, 0, 16},
        {"right", plat::DT_SINGLELINE | plat::DT_RIGHT, room, 0, 16},
        {"vertical centre", plat::DT_SINGLELINE | plat::DT_VCENTER, 0, (60 - 16) / 2, (60 - 16) / 2 + 16},
        {"bottom", plat::DT_SINGLELINE | plat::DT_BOTTOM, 0, 60 - 16, 60},
        {"centre both ways", plat::DT_SINGLELINE | plat::DT_CENTER | plat::DT_VCENTER, room / 2, 22, 38},
        {"vertical centre needs a single line", plat::DT_VCENTER | plat::DT_WORDBREAK, 0, 0, 16},
        {"bottom needs a single line", plat::DT_BOTTOM, 0, 0, 16},
    };
    for (const Case& c : cases) {
        const Drawn d = draw(*font, text, rect, c.format);
        EXPECT_EQ(d.ink, base.ink.offset(c.dx, c.dy)) << c.name;
        EXPECT_EQ(d.result, c.result) << c.name;
    }
}

TEST(DrawTextTest, EachWrappedLineIsPlacedOnItsOwn) {
    auto font = verdana(16);
    const int wide = font->textWidth("alpha beta");
    const Rect rect = Rect::ofSize(0, 0, wide, 100);
    // The first line fills the width exactly, so right alignment cannot move it, while the shorter
    // second line must move by its own remaining room.
    const Drawn both = draw(*font, "alpha beta\ngamma", rect, plat::DT_WORDBREAK | plat::DT_RIGHT);
    const Drawn last = draw(*font, "gamma", Rect::ofSize(0, 16, wide, 16), plat::DT_SINGLELINE | plat::DT_RIGHT);
    EXPECT_EQ(both.result, 32);
    Surface secondLine(200, 120, kBackground);
    // Copies rows 16 to 31, the second line, onto an empty surface, so that the first line does
    // not disturb the comparison. The 200 is the surface width that draw uses.
    for (int y = 16; y < 32; ++y) std::copy(both.surface.row(y), both.surface.row(y) + 200, secondLine.row(y));
    EXPECT_EQ(secondLine.pixels, last.surface.pixels);
}

// An end ellipsis cuts the text to what fits with "..." after it, on a line that is too wide
// and on the last line that fits in height.
TEST(DrawTextTest, EndEllipsisCutsWhatDoesNotFit) {
    auto font = verdana(16);
    const std::string text = "Programme of the evening";
    // Wide enough for exactly this shortened text, so keeping one more character would no longer
    // fit.
    const int width = font->textWidth("Programme of...");
    const Drawn cut = draw(*font, text, Rect::ofSize(0, 0, width, 16), plat::DT_SINGLELINE | plat::DT_END_ELLIPSIS);
    const Drawn expected = draw(*font, "Programme of...", Rect::ofSize(0, 0, width, 16), plat::DT_SINGLELINE);
    EXPECT_EQ(cut.surface.pixels, expected.surface.pixels);

    // Text that fits has to come out the same with and without the ellipsis flag.
    const Drawn fits = draw(*font, "Short", Rect::ofSize(0, 0, width, 16), plat::DT_SINGLELINE | plat::DT_END_ELLIPSIS);
    const Drawn plain = draw(*font, "Short", Rect::ofSize(0, 0, width, 16), plat::DT_SINGLELINE);
    EXPECT_EQ(fits.surface.pixels, plain.surface.pixels);

    // Four wrapped lines in room for two: the second line ends the text with "...".
    const int lineWidth = font->textWidth("one two");
    // A height of 40 holds two whole lines of 16; a third would end at 48. The result is therefore
    // 32, the height of the lines drawn.
    const Drawn twoOfThree = draw(*font, "one two three four five six", Rect::ofSize(0, 0, lineWidth, 40),
                                  plat::DT_WORDBREAK | plat::DT_END_ELLIPSIS);
    // Format 0 breaks at the line feed alone, which fixes the expected line division without using
    // the wrapping under test.
    const Drawn twoLines = draw(*font, "one two\nthree...", Rect::ofSize(0, 0, lineWidth, 40), 0);
    EXPECT_EQ(twoOfThree.surface.pixels, twoLines.surface.pixels);
    EXPECT_EQ(twoOfThree.result, 32);

    // Room for less than "...": the last line that fits is "..." alone, placed by its own width.
    const int narrow = font->textWidth("..");
    // A height of 20 has room for one line, so the ellipsis falls on the first.
    const Drawn dotsOnly = draw(*font, "one two three", Rect::ofSize(0, 0, narrow, 20),
                                plat::DT_WORDBREAK | plat::DT_END_ELLIPSIS | plat::DT_RIGHT);
    const Drawn dots = draw(*font, "...", Rect::ofSize(0, 0, narrow, 20), plat::DT_RIGHT);
    EXPECT_EQ(dotsOnly.surface.pixels, dots.surface.pixels);

    // Measuring keeps every line.
    auto memory = DeviceContext::createCompatible();
    memory->selectFont(font.get());
    Rect r = Rect::ofSize(0, 0, lineWidth, 40);
    // Four lines of 16 give 64 although the rectangle is 40 high: with DT_CALCRECT the ellipsis
    // flag removes no lines.
    EXPECT_EQ(memory->drawText("one two three four five six", r, plat::DT_WORDBREAK | plat::DT_END_ELLIPSIS | plat::DT_CALCRECT), 64);
}

TEST(DrawTextTest, NoClipDrawsPastTheRectangleButKeepsTheContextClip) {
    auto font = verdana(16);
    const std::string text = "Marquee text";
    const Rect small = Rect::ofSize(20, 20, 30, 8);
    const Drawn clipped = draw(*font, text, small, plat::DT_SINGLELINE);
    // Intersecting with the rectangle changes nothing, which means the ink lies wholly inside it.
    EXPECT_EQ(clipped.ink.intersect(small), clipped.ink);
    const Drawn free = draw(*font, text, small, plat::DT_SINGLELINE | plat::DT_NOCLIP);
    EXPECT_GT(free.ink.right, small.right);
    EXPECT_GT(free.ink.bottom, small.bottom);
    // Its right edge at 60 lies beyond the small rectangle's edge at 50, so the test can tell
    // which of the two cuts the text.
    const Rect contextClip = Rect::ofSize(0, 0, 60, 120);
    const Drawn kept = draw(*font, text, small, plat::DT_SINGLELINE | plat::DT_NOCLIP, &contextClip);
    EXPECT_EQ(kept.ink.right, 60);
    // The context clip is as high as the surface, so it cuts the right side and leaves the bottom
    // as in the free drawing.
    EXPECT_EQ(kept.ink.bottom, free.ink.bottom);
}

TEST(DrawTextTest, OpaqueModeFillsTheTextBoxWithTheBackgroundColour) {
    auto font = verdana(12);
    Surface s(100, 40, kBackground);
    DeviceContext dc(s);
    dc.selectFont(font.get());
    EXPECT_EQ(dc.bkMode(), plat::BkMode::Opaque);
    dc.setBkColor(plat::rgb(0, 0, 255));
    Rect r = Rect::ofSize(3, 4, 90, 30);
    dc.drawText("Box", r, plat::DT_SINGLELINE);
    const int width = font->textWidth("Box");
    // The fill covers the text's width by the cell height of 12, not the whole 90 by 30 rectangle.
    EXPECT_EQ(inkBounds(s, kBackground), Rect::ofSize(3, 4, width, 12));
    // The top left corner of the box, as opaque blue; alpha is in the highest byte of a pixel.
    EXPECT_EQ(s.row(4)[3], 0xFF0000FFu);
}

TEST(DrawTextTest, UnderlineRunsUnderTheWholeText) {
    auto plainFont = plat::Font::create({"Verdana", 16, 400});
    auto underlined = plat::Font::create({"Verdana", 16, 400, false, true});
    const Drawn plain = draw(*plainFont, "gap  gap", Rect::ofSize(0, 0, 200, 16), plat::DT_SINGLELINE);
    const Drawn under = draw(*underlined, "gap  gap", Rect::ofSize(0, 0, 200, 16), plat::DT_SINGLELINE);
    const int baseline = underlined->metrics().ascent;
    // The text starts at row 0, so the baseline is the ascent and the offset counts down from it.
    const int y = baseline + underlined->underlineOffset();
    for (int x = 0; x < underlined->textWidth("gap  gap"); ++x) {
        EXPECT_EQ(under.surface.row(y)[x], 0xFFFFFFFFu) << x;
    }
    // This column lies in the second space, where plain text has no ink. It shows that the white
    // row above comes from the underline and not from the letters.
    EXPECT_NE(plain.surface.row(y)[underlined->textWidth("gap ")], 0xFFFFFFFFu);
}

} // namespace

namespace {

// Straight-alpha source over destination, from its definition: what every glyph pixel must be.
uint32_t sourceOver(uint32_t dst, uint32_t rgb, uint32_t a) {
    // Zero coverage leaves the pixel untouched, hidden colour included. It also keeps total above
    // zero for the division below when the destination is fully transparent.
    if (a == 0) return dst;
    const uint32_t da = dst >> 24;
    // Both weights are scaled by 255 so that nothing is rounded early. With a = 128 over an opaque
    // pixel they are 32640 and 32385, total 65025, and the resulting alpha is 255.
    const uint32_t srcWeight = a * 255;
    const uint32_t dstWeight = da * (255 - a);
    const uint32_t total = srcWeight + dstWeight;
    uint32_t out = ((total + 127) / 255) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (rgb >> shift) & 0xFFu;
        const uint32_t d = (dst >> shift) & 0xFFu;
        // Dividing by total gives a straight colour, not one multiplied by alpha; adding half of
        // it rounds to nearest. With those weights, 200 over 100 gives 150. Over a transparent
        // pixel dstWeight is 0 and the text colour comes out unchanged.
        out |= ((c * srcWeight + d * dstWeight + total / 2) / total) << shift;
    }
    return out;
}

// A background whose pixels differ from column to column, with the given alpha per column.
Surface background(int width, int height, uint32_t (*alpha)(int x)) {
    Surface s(width, height);
    for (int y = 0; y < height; ++y) {
        // Red changes with the column and green with the row, so a glyph blended at the wrong
        // place shows up as a difference. At x = 40, red is 280 % 256 = 24.
        for (int x = 0; x < width; ++x) s.row(y)[x] = alpha(x) << 24 | static_cast<uint32_t>(x * 7 % 256) << 16 | static_cast<uint32_t>(y * 13 % 256) << 8 | 0x40u;
    }
    return s;
}

} // namespace

// Each glyph pixel is its coverage of the text colour over what was there, exactly, on opaque,
// translucent, transparent and mixed backgrounds, with the text cut by the clip and by the
// surface's right and bottom edges, and glyphs drawn one after another where they overlap.
TEST(DrawTextTest, GlyphPixelsAreTheTextColourOverTheBackgroundExactly) {
    struct Case {
        const char* name;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        uint32_t (*alpha)(int x);
    };
    const Case cases[] = {
        {"opaque", [](int) { return 255u; }},
        {"translucent", [](int) { return 128u; }},
        {"transparent", [](int) { return 0u; }},
        {"mixed", [](int x) { return x % 5 == 0 ? 60u : 255u; }},
    };
    auto font = verdana(16);
    auto italic = plat::Font::create({"Verdana", 16, 700, true});
    ASSERT_TRUE(italic);
    const std::string text = "Wavy fjord 12:30";
    // The same colour as the one set on the context below, packed with red highest as sourceOver
    // reads it.
    const uint32_t rgb = 0xC81E5Au;
    for (const plat::Font* f : {font.get(), italic.get()}) {
        const int width = f->textWidth(text);
        for (const Case& c : cases) {
            // The text runs past the surface on the right and at the bottom; the clip cuts an odd
            // number of pixels off its left.
            const int surfaceWidth = width - 5;
            Surface s = background(surfaceWidth, 14, c.alpha);
            // Copied before anything is drawn, so both results start from the same background.
            Surface expected = s;
            DeviceContext dc(s);
            dc.selectFont(f);
            dc.setBkMode(plat::BkMode::Transparent);
            dc.setTextColor(plat::rgb(0xC8, 0x1E, 0x5A));
            const Rect clip = Rect::ofSize(3, 0, surfaceWidth, 14);
            dc.selectClipRect(clip);
            Rect r = Rect::ofSize(0, 0, width, 16);
            // DT_NOCLIP removes the rectangle's own limit and leaves the context clip and the
            // surface edges to cut the text.
            dc.drawText(text, r, plat::DT_SINGLELINE | plat::DT_NOCLIP);

            // The clip reaches three columns past the surface, so the intersection runs from
            // column 3 to the last real column.
            const Rect drawable = clip.intersect(Rect::ofSize(0, 0, s.width, s.height));
            int pen = 0;
            const int baseline = f->metrics().ascent;
            for (char32_t ch : plat::decodeUtf8(text)) {
                const plat::Font::Glyph& g = f->glyph(ch);
                for (int y = 0; y < g.height; ++y) {
                    for (int x = 0; x < g.width; ++x) {
                        // A glyph's left is counted from the pen, and its top is the number of
                        // rows from the baseline up to its first row.
                        const int px = pen + g.left + x;
                        const int py = baseline - g.top + y;
                        // Has to come before the pixel access, as px and py may lie outside the
                        // surface.
                        if (!drawable.contains(px, py)) continue;
                        // Blends into the value already there, so where glyphs overlap the later
                        // one is laid over the earlier, in text order.
                        uint32_t& p = expected.row(py)[px];
                        p = sourceOver(p, rgb, g.coverage[static_cast<size_t>(y * g.width + x)]);
                    }
                }
                pen += g.advance;
            }
            EXPECT_EQ(s.pixels, expected.pixels) << c.name << ", " << f->fileName();
        }
    }
}

namespace {

// A text's strip is the glyphs' coverage placed along the pen; dropping kept strips past their
// bound leaves a strip still held intact.
TEST(FontTest, StripsHoldTheGlyphsAlongThePenAndOutliveTheirBound) {
    auto font = verdana(16);
    const std::u32string text = U"Wavy 12";
    // Shared ownership is what lets this strip stay valid after the font has dropped its own
    // reference.
    const std::shared_ptr<const plat::Font::Glyph> strip = font->strip(text);
    ASSERT_TRUE(strip);
    int pen = 0;
    for (char32_t c : text) {
        const plat::Font::Glyph& g = font->glyph(c);
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                // Turns a glyph pixel into strip coordinates. Rows count down from the strip's
                // top: a glyph with top 9 in a strip with top 12 starts at row 3.
                const int sx = pen + g.left + x - strip->left, sy = strip->top - g.top + y;
                ASSERT_TRUE(sx >= 0 && sx < strip->width && sy >= 0 && sy < strip->height);
                const uint8_t c = g.coverage[static_cast<size_t>(y * g.width + x)];
                // Zeros are skipped because glyph boxes may overlap, and a neighbour may have ink
                // at that place in the strip.
                if (c != 0) {
                    EXPECT_EQ(strip->coverage[static_cast<size_t>(sy * strip->width + sx)], c);
                }
            }
        }
        pen += g.advance;
    }
    EXPECT_EQ(strip->advance, pen);
    // A separate copy of the bytes, so the later comparison would notice if the strip's memory
    // were reused.
    const std::vector<uint8_t> before(strip->coverage.get(), strip->coverage.get() + strip->width * strip->height);
    // Makes 600 different texts: 15 filler characters, each in lengths 1 to 40. For i = 41 the
    // length is 2 and the filler '2', which gives "n22".
    for (int i = 0; i < 600; ++i) font->strip(U"n" + std::u32string(static_cast<size_t>(i % 40 + 1), U'1' + static_cast<char32_t>(i / 40)));
    EXPECT_EQ(std::vector<uint8_t>(strip->coverage.get(), strip->coverage.get() + strip->width * strip->height), before);
    // Whether the strip was kept or has to be made again, the same text must give the same size
    // and advance.
    const std::shared_ptr<const plat::Font::Glyph> again = font->strip(text);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->width, strip->width);
    EXPECT_EQ(again->advance, strip->advance);
}

} // namespace
