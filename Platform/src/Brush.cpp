/*
 * Keeps one shared table of stock brushes, indexed by Stock value, so its order must follow that
 * enum.
 */
#include "plat/Brush.h"

namespace plat {

const Brush& Brush::stock(Stock which) {
    static const Brush brushes[] = {
        Brush(rgb(255, 255, 255)), Brush(rgb(192, 192, 192)), Brush(rgb(128, 128, 128)),
        Brush(rgb(64, 64, 64)), Brush(rgb(0, 0, 0)), Brush(0, true),
    };
    return brushes[static_cast<int>(which)];
}

} // namespace plat
