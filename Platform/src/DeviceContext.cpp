/*
 * Draws fills, lines, surface copies and text into a 32-bit surface that the context points to but
 * does not own. Drawing code first cuts its area to clipBox(), which lies inside the surface, and
 * the inner helpers then write through row pointers without further checks. The copies share
 * blitArea, which limits them to readable source pixels as well. Text goes from drawText through
 * drawLine and drawRun to drawCoverage, which blends coverage in the text colour. Without a target
 * the drawing methods report false or 0, while text can still be measured.
 */
#include "plat/DeviceContext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "AlphaBlend.h"
#include "CoverageBlend.h"
#include "TextLayout.h"

namespace plat {

namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFFu;

// The part of a width x height copy to (x, y) from (sx, sy) of src that lands inside clip and
// reads inside src; the source of a destination pixel (px, py) is (px - dx, py - dy).
struct BlitArea {
    Rect dest;
    int dx = 0;
    int dy = 0;
};

// For example, a copy 50 wide to x = 10 from sx = -5 has dx = 15, so a source 32 wide covers
// columns 15 to 47 of the destination and the five columns before it are dropped.
BlitArea blitArea(int x, int y, int width, int height, const Rect& clip, const Surface& src, int sx, int sy) {
    BlitArea area;
    area.dx = x - sx;
    area.dy = y - sy;
    const Rect sourceInDest = Rect::ofSize(0, 0, src.width, src.height).offset(area.dx, area.dy);
    area.dest = Rect::ofSize(x, y, width, height).intersect(clip).intersect(sourceInDest);
    return area;
}

} // namespace

DeviceContext::DeviceContext(Surface& target) : target_(&target) {}

std::unique_ptr<DeviceContext> DeviceContext::createCompatible(const DeviceContext*) {
    // Every surface has the same 32-bit format, so any memory context suits any other context.
    std::unique_ptr<DeviceContext> dc(new DeviceContext());
    dc->memory_ = true;
    return dc;
}

std::unique_ptr<Surface> DeviceContext::createCompatibleBitmap(int width, int height) {
    // Zero, negative and oversized sides give null, so the caller must check the result.
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return nullptr;
    return std::make_unique<Surface>(width, height, 0xFF000000u);
}

// A context that is not a memory context keeps its surface and answers null. Only the pointer is
// stored, so the bitmap must outlive its selection.
Surface* DeviceContext::selectBitmap(Surface* bitmap) {
    if (!memory_) return nullptr;
    return std::exchange(target_, bitmap);
}

// Each setter from here on returns the previous value, so that a caller can put it back when done.
// Fonts, brushes and pens are held by pointer and must live while selected.
const Font* DeviceContext::selectFont(const Font* font) { return std::exchange(font_, font); }
const Brush* DeviceContext::selectBrush(const Brush* brush) { return std::exchange(brush_, brush); }
const Pen* DeviceContext::selectPen(const Pen* pen) { return std::exchange(pen_, pen); }
Color DeviceContext::setTextColor(Color color) { return std::exchange(textColor_, color & kRgbMask); }
Color DeviceContext::setBkColor(Color color) { return std::exchange(bkColor_, color & kRgbMask); }
BkMode DeviceContext::setBkMode(BkMode mode) { return std::exchange(bkMode_, mode); }

// Stored as given and cut to the surface only in clipBox(), so it still holds after another bitmap
// is selected.
void DeviceContext::selectClipRect(const Rect& clip) { clip_ = clip; }
void DeviceContext::clearClip() { clip_.reset(); }

Rect DeviceContext::clipBox() const {
    if (!target_) return {};
    const Rect bounds = Rect::ofSize(0, 0, target_->width, target_->height);
    return clip_ ? bounds.intersect(*clip_) : bounds;
}

bool DeviceContext::fillRect(const Rect& rect, const Brush* brush) {
    const Brush* fill = brush ? brush : brush_;
    if (!target_ || !fill) return false;
    // A hollow brush counts as success though nothing is painted.
    if (fill->isHollow()) return true;
    fillArea(rect.intersect(clipBox()), pixelOf(fill->color()));
    return true;
}

// Checks no bounds: callers must pass an area already cut to a clip inside the surface.
void DeviceContext::fillArea(const Rect& area, uint32_t pixel) {
    for (int y = area.top; y < area.bottom; ++y) {
        std::fill(target_->row(y) + area.left, target_->row(y) + area.right, pixel);
    }
}

Point DeviceContext::moveTo(int x, int y) { return std::exchange(current_, Point{x, y}); }

// Steps with an integer error term and leaves out the end pixel: (0,0) to (3,1) sets (0,0), (1,0)
// and (2,1). A line to the current point draws nothing.
bool DeviceContext::lineTo(int x, int y) {
    if (!target_ || !pen_) return false;
    const Rect clip = clipBox();
    const uint32_t pixel = pixelOf(pen_->color());
    int px = current_.x;
    int py = current_.y;
    const int ddx = std::abs(x - px);
    const int ddy = -std::abs(y - py);
    const int stepX = px < x ? 1 : -1;
    const int stepY = py < y ? 1 : -1;
    int error = ddx + ddy;
    while (px != x || py != y) {
        // The clip is tested for each pixel instead of shortening the line, so clipping never
        // changes which pixels the line passes through.
        if (clip.contains(px, py)) target_->row(py)[px] = pixel;
        const int twice = 2 * error;
        if (twice >= ddy) { error += ddy; px += stepX; }
        if (twice <= ddx) { error += ddx; py += stepY; }
    }
    // The next lineTo starts here and draws the pixel left out above, so joined lines set a shared
    // corner once.
    current_ = {x, y};
    return true;
}

bool DeviceContext::bitBlt(int x, int y, int width, int height, const DeviceContext& src, int sx, int sy) {
    if (!target_ || !src.target_) return false;
    const BlitArea a = blitArea(x, y, width, height, clipBox(), *src.target_, sx, sy);
    if (a.dest.isEmpty()) return true;
    const size_t bytes = static_cast<size_t>(a.dest.width()) * sizeof(uint32_t);
    // Whole rows of two surfaces of one width lie end to end in both: one move copies them all
    // (memmove, so that a copy within one surface may overlap).
    if (a.dest.width() == target_->width && src.target_->width == target_->width) {
        // The full width fits inside both surfaces only when dest.left and dx are 0, so no column
        // offset is needed.
        std::memmove(target_->row(a.dest.top), src.target_->row(a.dest.top - a.dy),
                     bytes * static_cast<size_t>(a.dest.height()));
        return true;
    }
    // Within one surface a copy downwards must walk up from the bottom row.
    const bool upwards = src.target_ == target_ && a.dy > 0;
    for (int i = 0; i < a.dest.height(); ++i) {
        // With rows 0 to 9 copied to 3 to 12, writing row 3 first would destroy the source of row
        // 6.
        const int row = upwards ? a.dest.bottom - 1 - i : a.dest.top + i;
        std::memmove(target_->row(row) + a.dest.left, src.target_->row(row - a.dy) + (a.dest.left - a.dx), bytes);
    }
    return true;
}

bool DeviceContext::transparentBlt(int x, int y, int width, int height, const DeviceContext& src, int sx, int sy,
                                   Color key) {
    if (!target_ || !src.target_) return false;
    const BlitArea a = blitArea(x, y, width, height, clipBox(), *src.target_, sx, sy);
    // The key is compared without the alpha byte, but a pixel that differs is copied with its
    // alpha.
    const uint32_t keyPixel = pixelOf(key) & kRgbMask;
    for (int row = a.dest.top; row < a.dest.bottom; ++row) {
        uint32_t* out = target_->row(row);
        const uint32_t* in = src.target_->row(row - a.dy) - a.dx;
        for (int col = a.dest.left; col < a.dest.right; ++col) {
            out[col] = (in[col] & kRgbMask) != keyPixel ? in[col] : out[col];  // branch-free, so it vectorises
        }
    }
    return true;
}

bool DeviceContext::alphaBlit(int x, int y, const Surface& picture) {
    if (!target_) return false;
    const BlitArea a = blitArea(x, y, picture.width, picture.height, clipBox(), picture, 0, 0);
    for (int row = a.dest.top; row < a.dest.bottom; ++row) {
        // Shifted so that destination columns index the source: a picture at x = -4 has dx = -4,
        // and column 0 reads its column 4.
        const uint32_t* in = picture.row(row - a.dy) - a.dx;
        blendRowOver(target_->row(row) + a.dest.left, in + a.dest.left, a.dest.width());
    }
    return true;
}

// Can still be null when there is no default font, which is why the callers test it.
const Font* DeviceContext::activeFont() const { return font_ ? font_ : defaultFont(); }

TextMetrics DeviceContext::textMetrics() const {
    const Font* font = activeFont();
    return font ? font->metrics() : TextMetrics{};
}

Size DeviceContext::textExtent(std::string_view utf8) const {
    const Font* font = activeFont();
    return font ? Size{font->textWidth(utf8), font->metrics().height} : Size{};
}

void DeviceContext::drawCoverage(const Font::Glyph& g, int pen, int baseline, const Rect& clip) {
    const int left = pen + g.left;
    const int top = baseline - g.top;
    const Rect box = Rect::ofSize(left, top, g.width, g.height).intersect(clip);
    // Must come before the coverage offset is computed, which holds only for a box inside the
    // glyph.
    if (box.left >= box.right || box.top >= box.bottom) return;
    // Skips the clipped part while the stride stays the full glyph width: 3 rows and 2 columns cut
    // from a glyph 10 wide give offset 32.
    const uint8_t* cover = g.coverage.get() + static_cast<ptrdiff_t>(box.top - top) * g.width + (box.left - left);
    // The top byte must be clear, because the blend puts the coverage there as alpha.
    blendCoverage(*target_, box, cover, g.width, pixelOf(textColor_) & kRgbMask);
}

int DeviceContext::drawGlyphs(const Font& font, std::u32string_view text, int pen, int baseline, const Rect& clip) {
    for (char32_t c : text) {
        const Font::Glyph& g = font.glyph(c);
        drawCoverage(g, pen, baseline, clip);
        pen += g.advance;
    }
    return pen;
}

// Draws the run in one blend when the font supplies a strip, otherwise glyph by glyph. Either way
// it returns the pen position after the run, where drawLine ends the underline.
int DeviceContext::drawRun(const Font& font, std::u32string_view text, int pen, int baseline, const Rect& clip) {
    const std::shared_ptr<const Font::Glyph> strip = font.strip(text);
    if (!strip) return drawGlyphs(font, text, pen, baseline, clip);
    drawCoverage(*strip, pen, baseline, clip);
    return pen + strip->advance;
}

// One line of text with its baseline at top + ascent, cut to clip.
void DeviceContext::drawLine(const Font& font, std::u32string_view text, bool ellipsis, int x, int top, const Rect& clip) {
    const uint32_t color = pixelOf(textColor_) & kRgbMask;
    const int baseline = top + font.metrics().ascent;
    const int pen = ellipsis ? drawRun(font, std::u32string(text) + std::u32string(TextLayout::kEllipsis), x, baseline, clip)
                             : drawRun(font, text, x, baseline, clip);
    if (font.metrics().underlined) {
        // Centres the underline on its offset: a thickness of 3 starts one row higher, a thickness
        // of 1 exactly there.
        const int underlineTop = baseline + font.underlineOffset() - (font.underlineThickness() - 1) / 2;
        fillArea(Rect{x, underlineTop, pen, underlineTop + font.underlineThickness()}.intersect(clip), 0xFF000000u | color);
    }
}

int DeviceContext::drawText(std::string_view utf8, Rect& rect, unsigned format) {
    const Font* font = activeFont();
    const bool measureOnly = (format & DT_CALCRECT) != 0;
    if (!font || (!target_ && !measureOnly)) return 0;
    const int lineHeight = font->metrics().height;
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    TextLayout layout(*font, decodeUtf8(utf8), rect.width(), singleLine, (format & DT_WORDBREAK) != 0);
    if (measureOnly) {
        // The incoming width has served as the layout width; now the rectangle shrinks or grows to
        // the text. This returns before the ellipsis step, so the full text is measured.
        rect.right = rect.left + layout.widest();
        rect.bottom = rect.top + lineHeight * static_cast<int>(layout.lines().size());
        return rect.bottom - rect.top;
    }
    std::vector<TextLayout::Line>& lines = layout.lines();
    if (lines.empty()) return 0;

    int top = rect.top;
    if (singleLine && (format & DT_VCENTER)) top = rect.top + (rect.height() - lineHeight) / 2;
    else if (singleLine && (format & DT_BOTTOM)) top = rect.bottom - lineHeight;

    if (format & DT_END_ELLIPSIS) {
        // At least one line is kept, so lines.back() below is valid. A height of 50 with lines of
        // 20 keeps two, and the second takes the ellipsis for the rest.
        const size_t fitting = static_cast<size_t>(std::max(1, rect.height() / std::max(1, lineHeight)));
        if (lines.size() > fitting) {
            lines.resize(fitting);
            TextLayout::addEndEllipsis(*font, lines.back(), rect.width());
        }
        for (TextLayout::Line& line : lines) {
            if (line.width > rect.width()) TextLayout::addEndEllipsis(*font, line, rect.width());
        }
    }

    // DT_NOCLIP lifts only the limit of rect; the context's clip and the surface bounds still
    // apply.
    const Rect clip = (format & DT_NOCLIP) ? clipBox() : clipBox().intersect(rect);
    int lineTop = top;
    for (const TextLayout::Line& line : lines) {
        int x = rect.left;
        if (format & DT_CENTER) x = rect.left + (rect.width() - line.width) / 2;
        else if (format & DT_RIGHT) x = rect.right - line.width;
        if (bkMode_ == BkMode::Opaque) {
            // Painted before the text, whose partly covered edge pixels blend with what is already
            // there.
            fillArea(Rect{x, lineTop, x + line.width, lineTop + lineHeight}.intersect(clip), pixelOf(bkColor_));
        }
        drawLine(*font, line.text, line.ellipsis, x, lineTop, clip);
        lineTop += lineHeight;
    }
    // Includes any vertical offset: one line of 20 centred in a height of 100 starts at 40 and
    // gives 60.
    return lineTop - rect.top;
}

} // namespace plat
