#pragma once

#include "LayoutEngine.h"

class CheckBox;

// The data warning at one display size: title bar, footer, the scrolling warning text and the
// check box, which mirrors the screen's flag (copied in on entering, back out at each render).
class DataWarningScreenLayout : public LayoutEngine {
public:
    explicit DataWarningScreenLayout(OrientationType size);

    // The table's controls; keeps the check box.
    bool create() override;
    // Draws the table; when all was drawn, the screen's flag follows the check box.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;
    // Entering: the check box shows the screen's flag and takes the focus.
    void layoutSwitch(bool entering, bool screenLeft) override;

    // The table of every size.
    static const LayoutTable& table();

    CheckBox* checkBox = nullptr; // in the screen's name table
};

class DataWarningScreen240x320Layout final : public DataWarningScreenLayout {
public:
    DataWarningScreen240x320Layout() : DataWarningScreenLayout(ORIENTATION_PORTRAIT) {}
};

class DataWarningScreen240x240Layout final : public DataWarningScreenLayout {
public:
    DataWarningScreen240x240Layout() : DataWarningScreenLayout(ORIENTATION_SQUARE) {}
};

class DataWarningScreen320x240Layout final : public DataWarningScreenLayout {
public:
    DataWarningScreen320x240Layout() : DataWarningScreenLayout(ORIENTATION_LANDSCAPE) {}
};

class DataWarningScreen320x320Layout final : public DataWarningScreenLayout {
public:
    DataWarningScreen320x320Layout() : DataWarningScreenLayout(ORIENTATION_SQUARE_320) {}
};
