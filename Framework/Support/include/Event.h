#pragma once

#include "KeloEvent.h"

#include <cstdint>
#include <vector>

// One application event: its type and a short list of parameters. Parameters are pointer-sized,
// so an address (a guide view, a callback record) travels unchanged.
struct Event {
    KeloEvent type = EVENT_NONE;
    std::vector<intptr_t> params; // room grows in steps of 5
    int capacity = 0;             // room allocated in params
    int count = 0;                // parameters in use

    Event() = default;
    explicit Event(KeloEvent eventType) : type(eventType) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Appends a parameter; always true.
    bool addParam(intptr_t value);
    // The parameter at index, or -1 when the index is negative or not below count.
    intptr_t getParam(int index) const;
};
