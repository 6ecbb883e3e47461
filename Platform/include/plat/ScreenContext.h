#pragma once

#include "plat/Color.h"
#include "plat/Surface.h"

#include <memory>

// Reading the screen's pixels: a context on the whole composed frame as it stands when taken.

namespace plat {

// A colour read outside the screen.
inline constexpr Color CLR_INVALID = 0xFFFFFFFFu;

class ScreenContext {
public:
    // The screen as it is now; null when the screen cannot be read (see setAvailable).
    [[nodiscard]] static std::unique_ptr<ScreenContext> get();
    // The colour at (x, y) as 0x00BBGGRR, or CLR_INVALID outside the screen.
    Color pixel(int x, int y) const;
    int width() const { return frame_.width; }
    int height() const { return frame_.height; }

    // For tests: makes get fail (false) or work again (true).
    static void setAvailable(bool available);

private:
    explicit ScreenContext(Surface frame) : frame_(std::move(frame)) {}
    Surface frame_;
};

} // namespace plat
