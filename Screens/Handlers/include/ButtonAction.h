#pragma once

// What a button handler does when its button is chosen.
enum ButtonAction : int {
    BUTTON_NONE = 0,
    BUTTON_PLAY_CHANNEL = 1, // switch to the streaming screen with the target as the data word
    BUTTON_POST_EVENT = 4,   // post the target event with the argument as its first parameter
    BUTTON_CALLBACK = 5,     // run the function with its data 50 ms later
};
