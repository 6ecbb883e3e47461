#pragma once

// Where a text sits between the left and right of its box.
enum HorizontalPlacement : int {
    HORIZONTAL_LEFT = 0,
    HORIZONTAL_CENTER = 1,
    HORIZONTAL_RIGHT = 2,
};
