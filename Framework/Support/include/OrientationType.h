#pragma once

// A display size, and the index of a screen's layout and event-registry slots.
enum OrientationType : int {
    ORIENTATION_PORTRAIT = 0,   // 240x320
    ORIENTATION_SQUARE = 1,     // 240x240
    ORIENTATION_LANDSCAPE = 2,  // 320x240
    ORIENTATION_RESERVED = 3,   // never chosen; no screen has a layout for it
    ORIENTATION_SQUARE_320 = 4, // 320x320
    ORIENTATION_NONE = 5,       // the number of slots; a screen's value before its first layout
};
