#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "plat/BitmapLimits.h"
#include "plat/Brush.h"
#include "plat/Color.h"
#include "plat/Font.h"
#include "plat/Pen.h"
#include "plat/Rect.h"
#include "plat/Surface.h"

namespace plat {

// Text layout flags of DeviceContext::drawText (the values the callers know them by).
inline constexpr unsigned DT_TOP = 0x0;
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;       // single line only
inline constexpr unsigned DT_BOTTOM = 0x8;        // single line only
inline constexpr unsigned DT_WORDBREAK = 0x10;    // wrap at spaces; line feeds always break
inline constexpr unsigned DT_SINGLELINE = 0x20;   // one line; line feeds are not drawn
inline constexpr unsigned DT_NOCLIP = 0x100;      // not cut to the rectangle (the context's clip holds)
inline constexpr unsigned DT_CALCRECT = 0x400;    // measure only: the rectangle gets the text's bounds
inline constexpr unsigned DT_NOPREFIX = 0x800;    // accepted; '&' is always drawn as it stands
inline constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// How text is put down: over what is there, or on a box of the background colour.
enum class BkMode { Transparent = 1, Opaque = 2 };

// Draws into a 32-bit surface: either one it was made on (a window's client area, owned by the
// window) or, for a memory context, the bitmap selected into it. It holds the selected objects
// (bitmap, font, brush, pen), the text and background colours, the background mode and one
// rectangular clip. Selected objects are not owned; they must outlive their selection.
class DeviceContext {
public:
    // A context on a surface it does not own.
    explicit DeviceContext(Surface& target);
    // A memory context: draws into whichever bitmap is selected, nothing before one is.
    [[nodiscard]] static std::unique_ptr<DeviceContext> createCompatible(const DeviceContext* like = nullptr);
    // A bitmap that can be selected into a memory context: width x height of opaque black;
    // null when a side is 0 or less or larger than kMaxBitmapSide.
    [[nodiscard]] static std::unique_ptr<Surface> createCompatibleBitmap(int width, int height);

    bool isMemory() const { return memory_; }
    // The surface drawn into now (null for a memory context without a bitmap).
    Surface* target() const { return target_; }

    // Selection: each returns what was selected before. Selecting a bitmap into a context made on
    // a surface does nothing and returns null. A null font stands for the default font
    // (plat::defaultFont()).
    Surface* selectBitmap(Surface* bitmap);
    const Font* selectFont(const Font* font);
    const Brush* selectBrush(const Brush* brush);
    const Pen* selectPen(const Pen* pen);
    const Font* font() const { return font_; }
    const Brush* brush() const { return brush_; }
    const Pen* pen() const { return pen_; }

    Color setTextColor(Color color);
    Color textColor() const { return textColor_; }
    Color setBkColor(Color color);
    Color bkColor() const { return bkColor_; }
    BkMode setBkMode(BkMode mode);
    BkMode bkMode() const { return bkMode_; }

    // The one clip rectangle, in device pixels. Selecting replaces the previous clip; clearing
    // leaves the whole surface drawable.
    void selectClipRect(const Rect& clip);
    void clearClip();
    const std::optional<Rect>& clipRect() const { return clip_; }
    // The drawable area: the clip cut to the surface (the whole surface without a clip);
    // empty without a surface.
    Rect clipBox() const;

    // Fills with a brush (the selected one when null); false without a surface or brush.
    bool fillRect(const Rect& rect, const Brush* brush = nullptr);
    // Line drawing with the selected pen: lineTo draws from the current point up to but not
    // including (x, y), then makes (x, y) the current point.
    Point moveTo(int x, int y);
    bool lineTo(int x, int y);

    // Copies width x height pixels from src at (sx, sy) to (x, y), alpha included.
    bool bitBlt(int x, int y, int width, int height, const DeviceContext& src, int sx, int sy);
    // As bitBlt, but source pixels whose colour is exactly key are left out.
    bool transparentBlt(int x, int y, int width, int height, const DeviceContext& src, int sx, int sy, Color key);
    // Draws a whole picture with straight (not premultiplied) alpha at (x, y), source over.
    bool alphaBlit(int x, int y, const Surface& picture);

    // Metrics of the selected font; text measured in one line, UTF-8.
    TextMetrics textMetrics() const;
    Size textExtent(std::string_view utf8) const;
    // Lays out and draws text in rect with DT_ flags; with DT_CALCRECT draws nothing and sets
    // rect to the text's bounds (left and top kept). Returns the height of the text (from
    // rect's top to the bottom of the last line), 0 without a surface.
    int drawText(std::string_view utf8, Rect& rect, unsigned format);

private:
    DeviceContext() = default;
    const Font* activeFont() const;
    // One line with its top at top; a line cut short ends with "...".
    void drawLine(const Font& font, std::u32string_view text, bool ellipsis, int x, int top, const Rect& clip);
    // Draws the text from the pen position on the baseline, as one strip where it has one;
    // answers where the pen ends.
    int drawRun(const Font& font, std::u32string_view text, int pen, int baseline, const Rect& clip);
    // The same, glyph by glyph.
    int drawGlyphs(const Font& font, std::u32string_view text, int pen, int baseline, const Rect& clip);
    // One glyph or strip in the text colour with the pen at (pen, baseline), cut to clip.
    void drawCoverage(const Font::Glyph& g, int pen, int baseline, const Rect& clip);
    void fillArea(const Rect& area, uint32_t pixel);

    Surface* target_ = nullptr;
    bool memory_ = false;
    const Font* font_ = nullptr;
    const Brush* brush_ = &Brush::stock(Brush::Stock::White);
    const Pen* pen_ = &Pen::black();
    Color textColor_ = 0x000000;
    Color bkColor_ = 0xFFFFFF;
    BkMode bkMode_ = BkMode::Opaque;
    std::optional<Rect> clip_;
    Point current_;
};

} // namespace plat
