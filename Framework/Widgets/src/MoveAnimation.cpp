/*
 * Slides a control along a straight line, taking its place from the clock and not from a count of
 * frames, so a late frame still lands where it belongs. reset() stores the path and leaves the
 * animation stopped.
 */
#include "MoveAnimation.h"

#include "Control.h"
#include "Utils.h"

MoveAnimation::MoveAnimation(Control* control) : control(control)
{
    type = ANIMATION_MOVE;
}

MoveAnimation::MoveAnimation(Control* control, int x0, int y0, int x1, int y1, unsigned duration,
                             unsigned fps, unsigned delay)
    : MoveAnimation(control)
{
    reset(x0, y0, x1, y1, duration, fps, delay);
}

bool MoveAnimation::reset(int fromX, int fromY, int toX, int toY, unsigned newDuration, unsigned newFps,
                          unsigned newDelay)
{
    x0 = fromX;
    y0 = fromY;
    x1 = toX;
    y1 = toY;
    duration = newDuration;
    fps = newFps;
    delay = newDelay;
    running = false;
    return true;
}

int MoveAnimation::render()
{
    if (!control || duration == 0)
        return -1;
    long now = Utils::getTime();
    last = now;
    if (now < start)
        return static_cast<int>(start - now);
    // From end onward t is exactly 1, so the last frame lands on the target.
    float t = now >= end ? 1.0f : static_cast<float>(now - start) / static_cast<float>(duration);
    if (t < 0.0f || t > 1.0f)
        return -1;
    // With x0 = 100, x1 = 40 and half the duration gone, x is -60 * 0.5 + 100 = 70.
    int x = static_cast<int>(static_cast<float>(x1 - x0) * t + static_cast<float>(x0));
    int y = static_cast<int>(static_cast<float>(y1 - y0) * t + static_cast<float>(y0));
    control->setPosition(x, y, true);
    return nextRenderTime();
}
