#pragma once

#include "PurchaseOutcome.h"
#include "Screen.h"

#include <string>

// Tells the user how a subscribe or unsubscribe request ended, from the outcome record it is
// entered with. Its one key, "Done", plays the bought channel after a subscription and goes to
// the main menu otherwise. It has no 240x240 layout.
class PremiumPurchaseConfirmScreen : public Screen {
public:
    PremiumPurchaseConfirmScreen();

    // Makes the soft key "Done".
    bool create() override;
    // Entering takes the record (a PurchaseOutcome pointer; not owned) and copies its status.
    void screenSwitch(bool entering, long data) override;

    // The text for the record of this visit.
    std::string getConfirmationText() const;
    // What "Done" does for this visit's status.
    void performDoneButtonAction();
    // The "Done" soft-key callback: performDoneButtonAction on the screen given; nothing for null.
    static void onDone(void* screen);

    const PurchaseOutcome* getOutcome() const { return outcome; }
    int getStatus() const { return status; }

    static Screen* make() { return new PremiumPurchaseConfirmScreen(); }

private:
    Layout* createLayout(OrientationType orientation) override;
    // After a subscription: plays the bought channel, opens its folder, or goes to the main menu.
    void subscriptionDoneButtonAction();

    const PurchaseOutcome* outcome = nullptr;
    int status = 0;
};
