#pragma once

#include "EventHandler.h"

// Moves its scroller's child by one step on the arrow keys of each direction the scroller
// allows; a direction it does not allow goes on to other controls.
class ScrollableHandler : public EventHandler {
public:
    bool registerEvents() override;
    bool handleEvent(Event* event) override;
};
