#pragma once

#include "EventHandler.h"

// Runs the soft-key item of a command and logs its label as a fired command (an empty label
// for a command no item has). Every command is consumed.
class SoftkeyHandler : public EventHandler {
public:
    bool registerEvents() override;
    bool handleEvent(Event* event) override;
};
