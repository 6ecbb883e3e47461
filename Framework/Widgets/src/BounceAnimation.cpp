#include "BounceAnimation.h"

#include "Container.h"
#include "Utils.h"

#include <algorithm>

BounceAnimation::BounceAnimation(Control* control) : MoveAnimation(control)
{
    type = ANIMATION_BOUNCE;
    selectPath();
}

bool BounceAnimation::selectPath()
{
    if (!control || !control->parent)
        return false;
    // The area the control's top-left corner can reach; none when the control does not fit.
    unsigned xr = static_cast<unsigned>(std::max(0, control->parent->getWidth() - control->getWidth()));
    unsigned yr = static_cast<unsigned>(std::max(0, control->parent->getHeight() - control->getHeight()));
    int right = static_cast<int>(xr);
    int bottom = static_cast<int>(yr);
    auto within = [](unsigned range) { return static_cast<int>(Utils::random(range)); };
    int fromX = x0, fromY = y0, toX = x1, toY = y1;
    if (x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0) {
        switch (Utils::random(3)) {
        case 0: toX = within(xr); toY = 0; break;
        case 1: toX = right; toY = within(yr); break;
        case 2: toX = within(xr); toY = bottom; break;
        default: toX = 0; toY = within(yr); break;
        }
    } else if (y1 == 0 || y1 == bottom) {
        fromX = x1;
        fromY = y1;
        toX = flipHorizontal ? 0 : right;
        toY = within(yr);
        flipHorizontal = !flipHorizontal;
    } else if (x1 == 0 || x1 == right) {
        fromX = x1;
        fromY = y1;
        toX = within(xr);
        toY = flipVertical ? 0 : bottom;
        flipVertical = !flipVertical;
    }
    return reset(fromX, fromY, toX, toY, 1000, 30, 0);
}

int BounceAnimation::render()
{
    int next = MoveAnimation::render();
    if (next != 0)
        return next < 0 ? -1 : next;
    selectPath();
    control->queueAnimation(ANIMATION_BOUNCE);
    return 1;
}
