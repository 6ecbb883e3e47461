#pragma once

#include "Screen.h"

#include <string>

// Offers the package of the guide's purchase channel: its description, a preview of the
// package's clip and a Subscribe button. Subscribing sends one Subscribe request; its answer
// fills the subscribe outcome record and switches to the confirmation screen.
class PremiumPurchaseScreen : public Screen {
public:
    PremiumPurchaseScreen();

    // Makes the soft key "Back".
    bool create() override;
    // Entering takes the package of this visit and logs the visit; both ways clear the
    // request-in-progress flag. The data word is not used.
    void screenSwitch(bool entering, long data) override;

    // Copies the package of the guide's purchase channel; false, with the package data
    // emptied, when there is no purchase channel or no package for it.
    bool getPackageInfo();
    std::string getPackageName() const { return packageName; }
    std::string getPackageDisplayName() const { return displayName; }
    std::string getPackageDescription() const { return description; }
    // Whether the package has a preview channel with an address.
    bool hasPreview() const;
    bool requestInProgress() const { return fRequestInProgress; }
    void setRequestInProgress(bool on) { fRequestInProgress = on; }

    // Button callbacks (the screen as datum).
    static void handlePreview(void* screen);
    static void handleSubscribe(void* screen);
    // Service callbacks; each deletes the CallbackData it gets.
    static void onSubscribeSuccess(void* data);
    static void onSubscribeException(void* data);

    static Screen* make() { return new PremiumPurchaseScreen(); }

private:
    Layout* createLayout(OrientationType orientation) override;

    std::string packageName; // the service's name, sent in the Subscribe request
    std::string displayName;
    std::string description;
    std::string idList;
    int previewChannelId = 0; // 0: none
    bool fRequestInProgress = false;
};
