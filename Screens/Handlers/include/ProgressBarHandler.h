#pragma once

#include "EventHandler.h"

// Shows the percentage of each progress event on its progress bar.
class ProgressBarHandler : public EventHandler {
public:
    bool registerEvents() override;
    bool handleEvent(Event* event) override;
};
