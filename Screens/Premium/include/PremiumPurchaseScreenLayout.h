#pragma once

#include "LayoutEngine.h"

class Button;
class Image;
class Scrollable;
class TextBox;

// The purchase screen at one display size: title bar, the scrolling package description, the
// Preview and Subscribe buttons with their labels, the footer and, while a request is under
// way, the progress bar. The Preview label is grey while the package has no preview.
class PremiumPurchaseScreenLayout : public LayoutEngine {
public:
    explicit PremiumPurchaseScreenLayout(OrientationType size);

    // The table's controls; keeps the pointers below.
    bool create() override;
    // The screen's description (or the fallback text) and the Preview label's colour into the
    // controls, then the table's drawing.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;
    // Entering: takes whether the package has a preview and gives Subscribe the focus.
    void layoutSwitch(bool entering, bool screenLeft) override;

    // 0 Preview, 1 Subscribe: that button gets the screen's focus.
    void setFocus(int button);
    int getFocus() const { return focusedButton; }
    bool isPreviewAvailable() const { return fPreviewAvailable; }

    // The table of every size; 240x240 is the 320x240 layout fitted into 240 x 188.
    static const LayoutTable& table();
    // What the description shows for a package without one.
    static const char* const NO_DESCRIPTION;

    Image* titleBar = nullptr; // all in the screen's name table
    Image* footer = nullptr;
    Button* previewButton = nullptr;
    Button* subscribeButton = nullptr;
    TextBox* previewText = nullptr;
    TextBox* subscribeText = nullptr;
    TextBox* descriptionText = nullptr;
    Scrollable* scrollable = nullptr;

private:
    int focusedButton = 1;
    bool fPreviewAvailable = false;
};

class PremiumPurchaseScreen240x320Layout final : public PremiumPurchaseScreenLayout {
public:
    PremiumPurchaseScreen240x320Layout() : PremiumPurchaseScreenLayout(ORIENTATION_PORTRAIT) {}
};

class PremiumPurchaseScreen240x240Layout final : public PremiumPurchaseScreenLayout {
public:
    PremiumPurchaseScreen240x240Layout() : PremiumPurchaseScreenLayout(ORIENTATION_SQUARE) {}
};

class PremiumPurchaseScreen320x240Layout final : public PremiumPurchaseScreenLayout {
public:
    PremiumPurchaseScreen320x240Layout() : PremiumPurchaseScreenLayout(ORIENTATION_LANDSCAPE) {}
};

class PremiumPurchaseScreen320x320Layout final : public PremiumPurchaseScreenLayout {
public:
    PremiumPurchaseScreen320x320Layout() : PremiumPurchaseScreenLayout(ORIENTATION_SQUARE_320) {}
};
