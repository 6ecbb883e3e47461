#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plat/DeviceContext.h"
#include "plat/Surface.h"

// Colours here are surface pixels, 0xAARRGGBB with straight alpha.
using Argb = uint32_t;

constexpr Argb argb(int a, int r, int g, int b) {
    return (static_cast<Argb>(a) << 24) | (static_cast<Argb>(r) << 16) | (static_cast<Argb>(g) << 8) | static_cast<Argb>(b);
}
constexpr Argb rgbHex(uint32_t hex) { return 0xFF000000u | hex; }
Argb mix(Argb a, Argb b, double t);
Argb withAlpha(Argb c, int alpha);

// What a shape is filled with: a colour for each point.
using Paint = std::function<Argb(double x, double y)>;
Paint solid(Argb c);
Paint vertical(double y0, Argb top, double y1, Argb bottom);
Paint horizontal(double x0, Argb left, double x1, Argb right);
Paint radial(double cx, double cy, double radius, Argb centre, Argb edge);

// A region of the plane: whether a point lies inside.
using Shape = std::function<bool(double x, double y)>;
Shape rect(double x0, double y0, double x1, double y1);
Shape roundRect(double x0, double y0, double x1, double y1, double radius);
Shape circle(double cx, double cy, double radius);
Shape polygon(std::vector<std::pair<double, double>> points);
Shape unite(Shape a, Shape b);
Shape subtract(Shape a, Shape b);

struct Box {
    double x0, y0, x1, y1;
};

// A picture being drawn: shapes are filled with 4x4 samples per pixel and laid over what is
// there; text goes through the platform's font engine.
class Canvas {
public:
    Canvas(int width, int height, Argb background);

    int width() const { return surface_.width; }
    int height() const { return surface_.height; }
    plat::Surface& surface() { return surface_; }

    void fill(const Shape& shape, const Box& bounds, const Paint& paint);
    void fillRect(double x0, double y0, double x1, double y1, const Paint& paint);
    void fillRoundRect(double x0, double y0, double x1, double y1, double radius, const Paint& paint);
    void fillCircle(double cx, double cy, double radius, const Paint& paint);
    void fillPolygon(const std::vector<std::pair<double, double>>& points, const Paint& paint);
    // Sets one pixel exactly.
    void set(int x, int y, Argb c);
    Argb at(int x, int y) const { return surface_.row(y)[x]; }

    // Text in the rectangle with DT_ flags, in a DejaVu face of that cell height.
    void text(const std::string& utf8, const plat::Rect& rect, int height, bool bold, Argb color, unsigned format);
    int textWidth(const std::string& utf8, int height, bool bold);

private:
    plat::Surface surface_;
};
