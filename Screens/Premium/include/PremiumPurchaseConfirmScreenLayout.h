#pragma once

#include "LayoutEngine.h"

class Image;
class Scrollable;
class TextBox;

// The confirmation at one display size: title bar, the scrolling confirmation text and the
// footer. The text is rebuilt from the screen's record at every render.
class PremiumPurchaseConfirmScreenLayout : public LayoutEngine {
public:
    explicit PremiumPurchaseConfirmScreenLayout(OrientationType size);

    // The table's controls; keeps the pointers below.
    bool create() override;
    // The screen's confirmation text into the text box, then the table's drawing.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;

    // The table of the three sizes the screen has; there is no 240x240 layout.
    static const LayoutTable& table();

    Image* titleBar = nullptr; // all in the screen's name table
    Image* footer = nullptr;
    TextBox* confirmationText = nullptr;
    Scrollable* scrollable = nullptr;
};

class PremiumPurchaseConfirmScreen240x320Layout final : public PremiumPurchaseConfirmScreenLayout {
public:
    PremiumPurchaseConfirmScreen240x320Layout() : PremiumPurchaseConfirmScreenLayout(ORIENTATION_PORTRAIT) {}
};

class PremiumPurchaseConfirmScreen320x240Layout final : public PremiumPurchaseConfirmScreenLayout {
public:
    PremiumPurchaseConfirmScreen320x240Layout() : PremiumPurchaseConfirmScreenLayout(ORIENTATION_LANDSCAPE) {}
};

class PremiumPurchaseConfirmScreen320x320Layout final : public PremiumPurchaseConfirmScreenLayout {
public:
    PremiumPurchaseConfirmScreen320x320Layout() : PremiumPurchaseConfirmScreenLayout(ORIENTATION_SQUARE_320) {}
};
