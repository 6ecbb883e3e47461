#pragma once

#include "plat/Brush.h"
#include "plat/DeviceContext.h"

#include <optional>

#include <cstdint>
#include <memory>

// The background colour of a widget: on with a colour (and a brush of it), or off.
class BackgroundBrush {
public:
    // On: a brush of the colour; off: nothing is filled.
    void set(uint8_t red, uint8_t green, uint8_t blue, bool on);
    bool isOn() const { return on; }
    // The fill colour while on; none while off.
    std::optional<plat::Color> color() const;
    // Fills area while on and a brush has been made.
    void fill(plat::DeviceContext& dc, const plat::Rect& area) const;

private:
    bool on = false;
    std::unique_ptr<plat::Brush> brush;
};
