#pragma once

#include "AnimationType.h"

// Base of the animations a control runs while it is rendered. An animation has no timer of its
// own: each render of its control gives it a turn (doRender), and it answers with the
// milliseconds until it wants its next frame. Subclasses draw a frame in render.
class Animation {
public:
    Animation() = default;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    virtual ~Animation() = default;

    // Starts the animation delay milliseconds from now; false when duration or fps is 0.
    bool begin();
    // Back to idle: start, end and last 0, not running.
    void stop();
    // One turn at a render of the owning control. An idle animation starts when its type's bit is
    // in the mask (-1 when it cannot start); while running, the result of render; otherwise 0.
    int doRender(unsigned long mask);

    unsigned duration = 0; // milliseconds from start to end
    unsigned fps = 0;      // frames per second
    unsigned delay = 0;    // milliseconds between begin and the start
    long start = 0;        // time of the start (Utils::getTime)
    long end = 0;          // start + duration
    long last = 0;         // time of the latest frame
    bool running = false;
    AnimationType type{};

protected:
    // Draws the frame due now; the delay to the next frame, 0 when finished, -1 on failure.
    virtual int render() = 0;
    // Milliseconds until the next frame, rounded to whole frames; 0 (and stopped) after the end.
    int nextRenderTime();
};
