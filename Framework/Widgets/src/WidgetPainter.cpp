/*
 * Fills a rectangle or draws its outline on a device context, with a brush or pen made for that
 * one call.
 */
#include "WidgetPainter.h"

bool WidgetPainter::fill(plat::DeviceContext& dc, const plat::Rect& rect, plat::Color color)
{
    plat::Brush brush(color);
    return dc.fillRect(rect, &brush);
}

bool WidgetPainter::outline(plat::DeviceContext& dc, const plat::Rect& rect, plat::Color color)
{
    plat::Pen pen(color);
    const plat::Pen* previous = dc.selectPen(&pen);
    dc.moveTo(rect.left, rect.top);
    bool drawn = dc.lineTo(rect.right, rect.top) && dc.lineTo(rect.right, rect.bottom) &&
                 dc.lineTo(rect.left, rect.bottom) && dc.lineTo(rect.left, rect.top);
    // The pen is a local, so the previous one is selected again before it goes, also after a
    // failed line.
    dc.selectPen(previous);
    return drawn;
}
