#pragma once

// Whether video can fill the screen.
enum FullscreenSupport : int {
    FULLSCREEN_ROTATE = 0,  // by turning the display 270 degrees
    FULLSCREEN_NATIVE = 1,  // without turning: the display is wider than high
    FULLSCREEN_NONE = 2,
    FULLSCREEN_UNKNOWN = 3, // not yet determined
};
