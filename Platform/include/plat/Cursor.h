#pragma once

#include <cstdint>

// The one cursor of the display: its shape and a show count, as the phone keeps them. A shown
// wait cursor is drawn over the middle of the composed frame. UI thread.

namespace plat {

enum class Cursor : uint8_t { None, Arrow, Wait };

// Sets the shape; returns the one before.
Cursor setCursor(Cursor cursor);
Cursor currentCursor();
// Adds 1 (show) or -1 (hide) to the show count and returns it; the cursor is drawn while the
// count is 0 or more. The count starts at -1 (hidden).
int showCursor(bool show);
// Whether a cursor other than None is drawn now.
bool cursorVisible();
// Back to no cursor and a hidden count (between tests).
void resetCursor();

// The side of the square the wait cursor takes in the middle of the frame.
inline constexpr int WAIT_CURSOR_SIDE = 32;

} // namespace plat
