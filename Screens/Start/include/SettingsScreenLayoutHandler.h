#pragma once

#include "EventHandler.h"

// Carried by a settings layout: up and down move the settings screen's selected row within its
// rows and ask for a render. It watches the keys even when a control consumed them first.
class SettingsScreenLayoutHandler : public EventHandler {
public:
    bool registerEvents() override;
    // False at either end or without a settings screen.
    bool handleEvent(Event* event) override;
};
