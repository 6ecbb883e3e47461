#pragma once

// Where a text sits between the top and bottom of its box.
enum VerticalPlacement : int {
    VERTICAL_TOP = 0,
    VERTICAL_CENTER = 1,
    VERTICAL_BOTTOM = 2,
};
