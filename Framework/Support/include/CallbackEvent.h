#pragma once

#include "KeloEvent.h"

// A function that a timed callback runs, with the data it was given.
using CallbackFunction = void (*)(void* data);

// One timed call: a function to run with its data, or an event to post when the function is null.
// Owned by the callback table while pending, by the message queue once posted, and deleted by
// whoever runs it.
struct CallbackEvent {
    CallbackFunction callback = nullptr;
    void* data = nullptr;                       // handed to callback; not owned
    KeloEvent event = static_cast<KeloEvent>(0); // posted when callback is null
    unsigned timerID = 0;                       // the window timer: slot index + 1
};
