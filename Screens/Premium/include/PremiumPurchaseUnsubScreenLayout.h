#pragma once

#include "LayoutEngine.h"

class Button;
class TextBox;

// The unsubscribe screen at one display size: title bar, footer, the package description, the
// Unsubscribe button with its label and, while a request is under way, the progress bar.
class PremiumPurchaseUnsubScreenLayout : public LayoutEngine {
public:
    explicit PremiumPurchaseUnsubScreenLayout(OrientationType size);

    // The table's controls; keeps the pointers below and gives the button the focus.
    bool create() override;
    // The package's description into its box, then the table's drawing.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;
    // Entering: shown, and the button takes the focus; otherwise hidden.
    void layoutSwitch(bool entering, bool screenLeft) override;

    // The description box gets the item's description, or the fallback text without one.
    void updatePackageText();

    // The table of every size; 240x240 is the 320x240 layout fitted into 240 x 188.
    static const LayoutTable& table();

    TextBox* descriptionText = nullptr; // all in the screen's name table
    Button* unsubscribeButton = nullptr;
    TextBox* unsubscribeText = nullptr;
};

class PremiumPurchaseUnsubScreen240x320Layout final : public PremiumPurchaseUnsubScreenLayout {
public:
    PremiumPurchaseUnsubScreen240x320Layout() : PremiumPurchaseUnsubScreenLayout(ORIENTATION_PORTRAIT) {}
};

class PremiumPurchaseUnsubScreen240x240Layout final : public PremiumPurchaseUnsubScreenLayout {
public:
    PremiumPurchaseUnsubScreen240x240Layout() : PremiumPurchaseUnsubScreenLayout(ORIENTATION_SQUARE) {}
};

class PremiumPurchaseUnsubScreen320x240Layout final : public PremiumPurchaseUnsubScreenLayout {
public:
    PremiumPurchaseUnsubScreen320x240Layout() : PremiumPurchaseUnsubScreenLayout(ORIENTATION_LANDSCAPE) {}
};

class PremiumPurchaseUnsubScreen320x320Layout final : public PremiumPurchaseUnsubScreenLayout {
public:
    PremiumPurchaseUnsubScreen320x320Layout() : PremiumPurchaseUnsubScreenLayout(ORIENTATION_SQUARE_320) {}
};
