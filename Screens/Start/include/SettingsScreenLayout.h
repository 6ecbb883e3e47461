#pragma once

#include "LayoutEngine.h"

#include <array>

class CheckBox;

// The settings at one display size: title bar, footer and the two check-box rows. The layout
// carries the rows' key handler; each render puts the focus on the selected row's box first and
// copies both boxes into the screen's flags after.
class SettingsScreenLayout : public LayoutEngine {
public:
    explicit SettingsScreenLayout(OrientationType size);

    // Counts the rows from 0 as it makes them; keeps both check boxes.
    bool create() override;
    // The table's draw list; 0 when all was drawn.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;
    // Entering: both boxes show the screen's flags.
    void layoutSwitch(bool entering, bool screenLeft) override;
    // The selected row's box takes the focus.
    void updateCheckBoxFocus();

    static const LayoutTable& table();

    std::array<CheckBox*, 2> checkBoxes{}; // row 0 full screen, row 1 background; in the name table
};

class SettingsScreen240x320Layout final : public SettingsScreenLayout {
public:
    SettingsScreen240x320Layout() : SettingsScreenLayout(ORIENTATION_PORTRAIT) {}
};

class SettingsScreen240x240Layout final : public SettingsScreenLayout {
public:
    SettingsScreen240x240Layout() : SettingsScreenLayout(ORIENTATION_SQUARE) {}
};

class SettingsScreen320x240Layout final : public SettingsScreenLayout {
public:
    SettingsScreen320x240Layout() : SettingsScreenLayout(ORIENTATION_LANDSCAPE) {}
};

class SettingsScreen320x320Layout final : public SettingsScreenLayout {
public:
    SettingsScreen320x320Layout() : SettingsScreenLayout(ORIENTATION_SQUARE_320) {}
};
