#pragma once

#include "plat/DeviceContext.h"

// The shared drawing steps of the widgets: solid fields and one-pixel outlines.
class WidgetPainter {
public:
    // Fills the rectangle with a solid colour.
    static bool fill(plat::DeviceContext& dc, const plat::Rect& rect, plat::Color color);
    // A one-pixel outline through the four corners (left, top) to (right, bottom): top, right,
    // bottom and left edge in turn.
    static bool outline(plat::DeviceContext& dc, const plat::Rect& rect, plat::Color color);
};
