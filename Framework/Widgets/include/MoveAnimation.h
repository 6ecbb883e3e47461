#pragma once

#include "Animation.h"

class Control;

// Moves a control along a straight line from (x0, y0) to (x1, y1) at a fixed frame rate.
class MoveAnimation : public Animation {
public:
    // Points, duration, frame rate and delay all 0: reset gives it a path.
    explicit MoveAnimation(Control* control);
    MoveAnimation(Control* control, int x0, int y0, int x1, int y1, unsigned duration, unsigned fps,
                  unsigned delay);

    // A new path; the animation is idle until its bit is next seen in a render mask or queue.
    bool reset(int x0, int y0, int x1, int y1, unsigned duration, unsigned fps, unsigned delay);

    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    Control* control = nullptr; // the control moved; not owned

protected:
    // Places the control where it belongs now (setPosition with the animated flag): the wait
    // before the start, the delay to the next frame, 0 after the last frame, -1 on failure.
    int render() override;
};
