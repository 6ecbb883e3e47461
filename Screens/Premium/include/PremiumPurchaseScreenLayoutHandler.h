#pragma once

#include "EventHandler.h"

// Watches the purchase layout's keys: left gives Preview the focus and right Subscribe, both
// only while the package has a preview; every key and tap it sees asks for a render. It never
// consumes an event, so the buttons still get theirs.
class PremiumPurchaseScreenLayoutHandler : public EventHandler {
public:
    // Left, right, select and tap, as monitor entries.
    bool registerEvents() override;
    bool handleEvent(Event* event) override;
};
