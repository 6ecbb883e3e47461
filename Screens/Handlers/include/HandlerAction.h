#pragma once

#include "CallbackEvent.h"

#include <cstdint>

// What a button or check box does when it is chosen, shared by their handlers. A deferred call
// keeps its function and data as a pair, never a function squeezed into a number.
struct HandlerAction {
    static constexpr unsigned callbackDelayMs = 50;

    int action = 0;                     // a ButtonAction / CheckBoxAction number
    intptr_t target = 0;                // the data word (1) or the event number (4)
    intptr_t argument = 0;              // the event's first parameter (4)
    CallbackFunction function = nullptr; // the deferred call (5)
    void* data = nullptr;

    // Whether the action is one of the four known ones.
    bool known() const;
    // Carries out actions 1, 4 and 5; true when the post or the scheduling succeeded, false when
    // it failed or was not attempted (action 0, a missing target or argument, an unknown action).
    bool run() const;
};
