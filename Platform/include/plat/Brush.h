#pragma once

#include "plat/Color.h"

namespace plat {

// A solid fill colour, or the hollow brush that fills nothing.
class Brush {
public:
    explicit Brush(Color color) : color_(color) {}

    Color color() const { return color_; }
    bool isHollow() const { return hollow_; }

    // The brushes every context can use without making one; they are never deleted.
    enum class Stock { White, LightGray, Gray, DarkGray, Black, Hollow };
    static const Brush& stock(Stock which);

private:
    Brush(Color color, bool hollow) : color_(color), hollow_(hollow) {}

    Color color_;
    bool hollow_ = false;
};

} // namespace plat
