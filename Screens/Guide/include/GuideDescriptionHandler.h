#pragma once

#include "EventHandler.h"

// Shows a guide view's description in its text box when told to. No layout attaches it.
class GuideDescriptionHandler : public EventHandler {
public:
    bool registerEvents() override;
    // The description event with a guide view as its first parameter, on a text box.
    bool handleEvent(Event* event) override;
};
