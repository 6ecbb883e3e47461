#pragma once

#include "plat/Color.h"

namespace plat {

// A solid line one pixel wide.
class Pen {
public:
    explicit Pen(Color color) : color_(color) {}

    Color color() const { return color_; }

    // The black pen a context starts with.
    static const Pen& black();

private:
    Color color_;
};

} // namespace plat
