#pragma once

#include "LayoutEngine.h"

class ListBox;
class TextBox;

// The subscriptions list at one display size: title bar, footer, the status text and, once the
// answer is in, one row per subscription (or, while the request is under way, the progress
// bar). The rows are made from the screen's items at the first render after each answer.
class PremiumContentSubScreenLayout : public LayoutEngine {
public:
    explicit PremiumContentSubScreenLayout(OrientationType size);

    // The table's controls; keeps the pointers below.
    bool create() override;
    // The status text and, after an answer, the rows; then the table's drawing.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;
    // Becoming current or the screen being left empties the list.
    void layoutSwitch(bool entering, bool screenLeft) override;

    // The status text box gets the screen's text.
    void updateStatusText();
    // Adds one row per item of the screen, in order; the number of rows added.
    int updateSubscriptionInfo();
    // The rows' callback (50 ms after a row is chosen; the layout as datum): opens the
    // unsubscribe screen for the chosen row's package.
    static void onSubscriptionItemSelected(void* layout);

    // The table of every size; 240x240 is the 320x240 layout fitted into 240 x 188.
    static const LayoutTable& table();

    ListBox* listBox = nullptr; // both in the screen's name table
    TextBox* statusText = nullptr;
    bool fListFilled = false;

private:
    void emptyList();

    unsigned filledAnswer = 0; // the screen's answer count the rows were made for
};

class PremiumContentSubScreen240x320Layout final : public PremiumContentSubScreenLayout {
public:
    PremiumContentSubScreen240x320Layout() : PremiumContentSubScreenLayout(ORIENTATION_PORTRAIT) {}
};

class PremiumContentSubScreen240x240Layout final : public PremiumContentSubScreenLayout {
public:
    PremiumContentSubScreen240x240Layout() : PremiumContentSubScreenLayout(ORIENTATION_SQUARE) {}
};

class PremiumContentSubScreen320x240Layout final : public PremiumContentSubScreenLayout {
public:
    PremiumContentSubScreen320x240Layout() : PremiumContentSubScreenLayout(ORIENTATION_LANDSCAPE) {}
};

class PremiumContentSubScreen320x320Layout final : public PremiumContentSubScreenLayout {
public:
    PremiumContentSubScreen320x320Layout() : PremiumContentSubScreenLayout(ORIENTATION_SQUARE_320) {}
};
