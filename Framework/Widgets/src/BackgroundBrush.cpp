#include "BackgroundBrush.h"

void BackgroundBrush::set(uint8_t red, uint8_t green, uint8_t blue, bool switchedOn)
{
    on = switchedOn;
    if (on)
        brush = std::make_unique<plat::Brush>(plat::rgb(red, green, blue));
}

std::optional<plat::Color> BackgroundBrush::color() const
{
    if (!on || !brush)
        return std::nullopt;
    return brush->color();
}

void BackgroundBrush::fill(plat::DeviceContext& dc, const plat::Rect& area) const
{
    if (on && brush)
        dc.fillRect(area, brush.get());
}
