#pragma once

#include "Screen.h"
#include "SubscriptionItem.h"

#include <memory>
#include <string>

// Shows one subscribed package, chosen in the subscriptions screen, with its description and an
// "Unsubscribe" button. The button sends one Unsubscribe request; its answer fills the
// unsubscribe outcome record and switches to the confirmation screen.
class PremiumPurchaseUnsubScreen : public Screen {
public:
    PremiumPurchaseUnsubScreen();

    // Makes the soft key "Back".
    bool create() override;
    // Entering with a SubscriptionItem pointer takes it over (0 keeps the item it has);
    // leaving deletes it. Both clear the request-in-progress flag.
    void screenSwitch(bool entering, long data) override;

    // The item's texts; empty without an item.
    std::string getPackageName() const { return item ? item->packageName : ""; }
    std::string getPackageDisplayName() const { return item ? item->displayName : ""; }
    std::string getPackageDescription() const { return item ? item->description : ""; }
    bool isRequestInProgress() const { return fRequestInProgress; }
    void setRequestInProgress(bool on) { fRequestInProgress = on; }

    // The button callback (the screen as datum).
    static void handleUnsubscribe(void* screen);
    // Service callbacks; each deletes the CallbackData it gets.
    static void onUnsubscribeSuccess(void* data);
    static void onUnsubscribeException(void* data);

    static Screen* make() { return new PremiumPurchaseUnsubScreen(); }

private:
    Layout* createLayout(OrientationType orientation) override;

    std::unique_ptr<SubscriptionItem> item;
    bool fRequestInProgress = false;
};
