/*
 * Draws the icon from shapes in a unit square and hands it out as palette indexes, one image per
 * size. The sizes share one drawing: images() asks at() for the colour at each pixel's centre.
 */
#include "ProgramIcon.h"

#include <cmath>

namespace {

enum Colour : uint8_t { clear, cabinet, screen, glow, mark };

// Indexed by Colour, so both lists must keep the same order.
const std::vector<uint32_t> palette = {0x00000000u, 0xFF262A33u, 0xFF1C5FC8u, 0xFF4F8DF0u, 0xFFFFFFFFu};

constexpr int sizes[] = {16, 22, 32, 44};

struct Box {
    double left, top, right, bottom;
    // Right and bottom edges are excluded, so v = 0.87 belongs to the foot and not to the neck.
    bool holds(double u, double v) const { return u >= left && u < right && v >= top && v < bottom; }
};

// The play mark: a triangle pointing right.
bool inMark(double u, double v)
{
    constexpr double left = 0.40, right = 0.66, top = 0.28, bottom = 0.64;
    if (u < left || u >= right)
        return false;
    // Half the triangle's height at u, shrinking towards the tip: 0.18 at u = 0.40, 0.09 at 0.53,
    // nearing 0 at 0.66.
    const double half = (bottom - top) / 2 * (right - u) / (right - left);
    const double middle = (top + bottom) / 2;
    return std::abs(v - middle) <= half;
}

// The colour at a point of the unit square, the icon's drawing drawn once for every size.
Colour at(double u, double v)
{
    constexpr Box body{0.04, 0.12, 0.96, 0.80};
    constexpr Box picture{0.12, 0.20, 0.88, 0.72};
    constexpr Box neck{0.44, 0.80, 0.56, 0.87};
    constexpr Box foot{0.26, 0.87, 0.74, 0.94};
    // The picture lies inside the body, so it is tested first; otherwise the cabinet would cover
    // it.
    if (picture.holds(u, v))
        return inMark(u, v) ? mark : (v < 0.30 ? glow : screen);
    if (body.holds(u, v) || neck.holds(u, v) || foot.holds(u, v))
        return cabinet;
    return clear;
}

} // namespace

std::vector<plat::Resources::IconImage> ProgramIcon::images()
{
    std::vector<plat::Resources::IconImage> out;
    for (int size : sizes) {
        plat::Resources::IconImage image{size, palette, {}};
        image.pixels.reserve(static_cast<size_t>(size) * static_cast<size_t>(size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                image.pixels.push_back(at((x + 0.5) / size, (y + 0.5) / size));
        out.push_back(std::move(image));
    }
    return out;
}
