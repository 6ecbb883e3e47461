#pragma once

// Where a text button's label sits between its left and right.
enum TextAlignType : int {
    TEXT_ALIGN_LEFT = 0,
    TEXT_ALIGN_CENTER = 1,
    TEXT_ALIGN_RIGHT = 2,
};
