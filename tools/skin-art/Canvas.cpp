/*
 * Turns geometric shapes and colour functions into pixels of a surface. Shapes answer whether a
 * point is inside and paints answer which colour a point has, both as closures in canvas
 * coordinates, so they combine freely. The fill helpers pair a shape with its bounding box and
 * hand both to Canvas::fill, which measures coverage, scales the paint's alpha by it and blends
 * the result over the surface. Draw order therefore matters: later fills cover earlier ones.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

constexpr int kSamples = 4;

int channel(Argb c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Source-over blending for straight alpha: colours are weighted by alpha, then divided by the
// resulting alpha. White at alpha 128 over opaque black gives 0xFF808080.
Argb over(Argb dst, Argb src) {
    const double sa = channel(src, 24) / 255.0;
    const double da = channel(dst, 24) / 255.0;
    const double oa = sa + da * (1 - sa);
    // Both pixels are fully transparent, and the division below would be by zero.
    if (oa <= 0) return 0;
    Argb out = static_cast<Argb>(std::lround(oa * 255)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const double v = (channel(src, shift) * sa + channel(dst, shift) * da * (1 - sa)) / oa;
        out |= static_cast<Argb>(std::clamp(std::lround(v), 0L, 255L)) << shift;
    }
    return out;
}

// Fonts are created on first use and owned by the static map, so a returned reference stays valid
// for later calls.
const plat::Font& font(int height, bool bold) {
    static std::map<std::pair<int, bool>, std::unique_ptr<plat::Font>> fonts;
    auto& f = fonts[{height, bold}];
    if (!f) f = plat::Font::create({"Verdana", height, bold ? 700 : 400});
    return *f;
}

} // namespace

// Interpolates alpha like the colour channels. Clamping t makes gradients hold their end colour
// outside their span.
Argb mix(Argb a, Argb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    Argb out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double v = channel(a, shift) + (channel(b, shift) - channel(a, shift)) * t;
        out |= static_cast<Argb>(std::lround(v)) << shift;
    }
    return out;
}

Argb withAlpha(Argb c, int alpha) { return (c & 0x00FFFFFFu) | (static_cast<Argb>(alpha) << 24); }

Paint solid(Argb c) {
    return [c](double, double) { return c; };
}
Paint vertical(double y0, Argb top, double y1, Argb bottom) {
    return [=](double, double y) { return mix(top, bottom, (y - y0) / (y1 - y0)); };
}
Paint horizontal(double x0, Argb left, double x1, Argb right) {
    return [=](double x, double) { return mix(left, right, (x - x0) / (x1 - x0)); };
}
Paint radial(double cx, double cy, double radius, Argb centre, Argb edge) {
    return [=](double x, double y) { return mix(centre, edge, std::hypot(x - cx, y - cy) / radius); };
}

Shape rect(double x0, double y0, double x1, double y1) {
    return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}
Shape roundRect(double x0, double y0, double x1, double y1, double r) {
    // Clamping finds the nearest point of the rectangle inset by r, which matters only in the
    // corners. For 0..10 with r = 3, point (1, 1) is 2.83 from (3, 3) and inside, while (0.5, 0.5)
    // is 3.54 away and outside. Width and height must be at least 2r, or the clamp limits cross.
    return [=](double x, double y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
        const double cx = std::clamp(x, x0 + r, x1 - r);
        const double cy = std::clamp(y, y0 + r, y1 - r);
        return std::hypot(x - cx, y - cy) <= r;
    };
}
Shape circle(double cx, double cy, double r) {
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; };
}
Shape polygon(std::vector<std::pair<double, double>> pts) {
    return [pts = std::move(pts)](double x, double y) {
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto [xi, yi] = pts[i];
            const auto [xj, yj] = pts[j];
            // Even-odd rule: each edge crossed to the right of the point flips the answer. The
            // first test also skips horizontal edges, so yj - yi is never zero in the division.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    };
}
Shape unite(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) || b(x, y); };
}
Shape subtract(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

Canvas::Canvas(int width, int height, Argb background) : surface_(width, height, background) {}

// The box is rounded outward and clipped to the surface; parts of the shape beyond it are not
// drawn.
void Canvas::fill(const Shape& shape, const Box& b, const Paint& paint) {
    const int x0 = std::max(0, static_cast<int>(std::floor(b.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(b.y0)));
    const int x1 = std::min(width(), static_cast<int>(std::ceil(b.x1)));
    const int y1 = std::min(height(), static_cast<int>(std::ceil(b.y1)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += shape(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples) ? 1 : 0;
            if (hits == 0) continue;
            const Argb c = paint(x + 0.5, y + 0.5);
            // Coverage becomes alpha: an opaque paint with 8 of 16 samples hit gives 128.
            const int alpha = static_cast<int>(std::lround(channel(c, 24) * hits / double(kSamples * kSamples)));
            surface_.row(y)[x] = over(surface_.row(y)[x], withAlpha(c, alpha));
        }
    }
}

void Canvas::fillRect(double x0, double y0, double x1, double y1, const Paint& paint) {
    fill(rect(x0, y0, x1, y1), {x0, y0, x1, y1}, paint);
}
void Canvas::fillRoundRect(double x0, double y0, double x1, double y1, double radius, const Paint& paint) {
    fill(roundRect(x0, y0, x1, y1, radius), {x0, y0, x1, y1}, paint);
}
void Canvas::fillCircle(double cx, double cy, double radius, const Paint& paint) {
    fill(circle(cx, cy, radius), {cx - radius, cy - radius, cx + radius, cy + radius}, paint);
}
void Canvas::fillPolygon(const std::vector<std::pair<double, double>>& points, const Paint& paint) {
    // Starts inverted, so an empty point list leaves a box that fill loops over zero times.
    Box b{1e9, 1e9, -1e9, -1e9};
    for (auto [x, y] : points) {
        b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    }
    fill(polygon(points), b, paint);
}

// Overwrites without blending, and ignores positions outside the surface.
void Canvas::set(int x, int y, Argb c) {
    if (surface_.contains(x, y)) surface_.row(y)[x] = c;
}

void Canvas::text(const std::string& utf8, const plat::Rect& rect, int height, bool bold, Argb color, unsigned format) {
    plat::DeviceContext dc(surface_);
    dc.setBkMode(plat::BkMode::Transparent);
    dc.selectFont(&font(height, bold));
    dc.setTextColor(plat::colorOf(color));
    plat::Rect r = rect;
    dc.drawText(utf8, r, format | plat::DT_NOPREFIX);
}

int Canvas::textWidth(const std::string& utf8, int height, bool bold) { return font(height, bold).textWidth(utf8); }
