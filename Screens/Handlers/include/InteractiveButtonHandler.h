#pragma once

#include "EventHandler.h"

// A button handler that reports a select (while the button has the focus) or a tap on it (which
// gives it the focus) in an alert box naming the button. Acts only for a Button.
class InteractiveButtonHandler : public EventHandler {
public:
    bool registerEvents() override;
    bool handleEvent(Event* event) override;
};
