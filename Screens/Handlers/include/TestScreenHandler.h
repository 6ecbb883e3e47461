#pragma once

#include "EventHandler.h"

// Given events directly by whoever holds it: left and right move its screen's focus along the
// tab order. Registers nothing. No screen attaches it.
class TestScreenHandler : public EventHandler {
public:
    bool registerEvents() override;
    bool handleEvent(Event* event) override;
};
