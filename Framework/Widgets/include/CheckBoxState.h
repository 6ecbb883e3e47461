#pragma once

// The two states of a check box; also the index of each state's picture.
enum CheckBoxState : int {
    CHECKBOX_UNCHECKED = 0,
    CHECKBOX_CHECKED = 1,
};
