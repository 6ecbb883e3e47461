#pragma once

// What a check-box handler does after it toggled its box; the numbers are ButtonAction's.
enum CheckBoxAction : int {
    CHECKBOX_ACTION_NONE = 0,
    CHECKBOX_ACTION_PLAY_CHANNEL = 1,
    CHECKBOX_ACTION_POST_EVENT = 4,
    CHECKBOX_ACTION_CALLBACK = 5,
};
