#pragma once

#include "LayoutEngine.h"

class ListBox;

// The main menu at one display size: the background picture and the bookmark list, filled
// again at a render when new bookmarks arrived. The highlighted row is the screen's: copied in
// on entering, back out on leaving.
class MainMenuScreenLayout : public LayoutEngine {
public:
    explicit MainMenuScreenLayout(OrientationType size);
    // Deletes the rows of its list box.
    ~MainMenuScreenLayout() override;

    bool create() override;
    int render(plat::DeviceContext* hdc, unsigned long mask) override;
    void layoutSwitch(bool entering, bool screenLeft) override;

    static const LayoutTable& table();

    ListBox* listBox = nullptr; // in the screen's name table
};

class MainMenuScreen240x320Layout final : public MainMenuScreenLayout {
public:
    MainMenuScreen240x320Layout() : MainMenuScreenLayout(ORIENTATION_PORTRAIT) {}
};

class MainMenuScreen240x240Layout final : public MainMenuScreenLayout {
public:
    MainMenuScreen240x240Layout() : MainMenuScreenLayout(ORIENTATION_SQUARE) {}
};

class MainMenuScreen320x240Layout final : public MainMenuScreenLayout {
public:
    MainMenuScreen320x240Layout() : MainMenuScreenLayout(ORIENTATION_LANDSCAPE) {}
};

class MainMenuScreen320x320Layout final : public MainMenuScreenLayout {
public:
    MainMenuScreen320x320Layout() : MainMenuScreenLayout(ORIENTATION_SQUARE_320) {}
};
