#pragma once

#include "MoveAnimation.h"

// Moves a control from edge to edge of its container, along random paths of one second each.
class BounceAnimation : public MoveAnimation {
public:
    // Chooses the first path at once (when the control is in a container by then).
    explicit BounceAnimation(Control* control);

    // The next path from the current end point to another edge; false without control or container.
    bool selectPath();

    bool flipVertical = false;   // the next path from a side edge ends on the top edge
    bool flipHorizontal = false; // the next path from the top or bottom ends on the left edge

protected:
    // The move's result; at the end of a path the next one is chosen and 1 asks for a render at once.
    int render() override;
};
