#pragma once

#include "Animation.h"

class Scrollable;

// An animation slot kept for scrolling controls; it keeps none of its arguments and never moves
// anything.
class AutoScrollAnimation : public Animation {
public:
    AutoScrollAnimation(Scrollable* scrollable, int step, int period, bool vertical, unsigned fps);

protected:
    int render() override;
};
