/*
 * Keeps one process-wide cursor shape and show count, and paints the wait cursor into a frame.
 * Setting and showing only change that state, so a change appears when a frame is next drawn.
 */
#include "plat/Cursor.h"

#include "Kernel.h"

#include <cstdlib>

namespace plat {

namespace {

struct CursorState {
    Cursor shape = Cursor::None;
    // At -1 one showCursor(true) brings the count to 0, where a set shape becomes visible.
    int showCount = -1;
};

CursorState& state()
{
    static CursorState s;
    return s;
}

} // namespace

Cursor setCursor(Cursor cursor)
{
    Cursor before = state().shape;
    state().shape = cursor;
    return before;
}

Cursor currentCursor()
{
    return state().shape;
}

int showCursor(bool show)
{
    state().showCount += show ? 1 : -1;
    return state().showCount;
}

bool cursorVisible()
{
    return state().shape != Cursor::None && state().showCount >= 0;
}

void resetCursor()
{
    state() = CursorState{};
}

void drawCursor(Surface& frame)
{
    if (!cursorVisible() || currentCursor() != Cursor::Wait)
        return;
    // An hourglass: a white square with a dark frame and two dark triangles meeting in the middle.
    const int side = WAIT_CURSOR_SIDE;
    const int left = frame.width / 2 - side / 2;
    const int top = frame.height / 2 - side / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            if (!frame.contains(left + x, top + y))
                continue;
            bool edge = x == 0 || y == 0 || x == side - 1 || y == side - 1;
            // Shrinks towards the middle and grows again: for a side of 32, rows 0, 15, 16 and 31
            // give 16, 1, 1 and 16.
            int half = y < side / 2 ? side / 2 - y : y - side / 2 + 1;
            bool sand = std::abs(x - side / 2) < half - 2;
            frame.row(top + y)[left + x] = edge || sand ? 0xFF202020u : 0xFFFFFFFFu;
        }
}

} // namespace plat
