#include "AutoScrollAnimation.h"

AutoScrollAnimation::AutoScrollAnimation(Scrollable*, int, int, bool, unsigned)
{
    type = ANIMATION_AUTO_SCROLL;
}

int AutoScrollAnimation::render()
{
    return 0;
}
