#pragma once

// An animation's bit in a render mask and in a control's queue of animations to start.
enum AnimationType : unsigned long {
    ANIMATION_MOVE = 1,
    ANIMATION_BOUNCE = 2,
    ANIMATION_MARQUEE = 4,
    ANIMATION_AUTO_SCROLL = 8,
};
