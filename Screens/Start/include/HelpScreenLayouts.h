#pragma once

#include "LayoutEngine.h"

// The help screen at each display size: title bar, footer, the scrolling help text and the
// "Play Welcome Movie" button with its label. The size classes keep no state.
const LayoutTable& helpScreenLayoutTable();

class HelpScreen240x320Layout final : public LayoutEngine {
public:
    HelpScreen240x320Layout() : LayoutEngine(helpScreenLayoutTable(), ORIENTATION_PORTRAIT) {}
};

class HelpScreen240x240Layout final : public LayoutEngine {
public:
    HelpScreen240x240Layout() : LayoutEngine(helpScreenLayoutTable(), ORIENTATION_SQUARE) {}
};

class HelpScreen320x240Layout final : public LayoutEngine {
public:
    HelpScreen320x240Layout() : LayoutEngine(helpScreenLayoutTable(), ORIENTATION_LANDSCAPE) {}
};

class HelpScreen320x320Layout final : public LayoutEngine {
public:
    HelpScreen320x320Layout() : LayoutEngine(helpScreenLayoutTable(), ORIENTATION_SQUARE_320) {}
};
