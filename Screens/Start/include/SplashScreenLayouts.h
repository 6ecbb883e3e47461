#pragma once

#include "LayoutEngine.h"

// The splash screen at each display size: the start picture and the progress bar over its
// bottom. The size classes keep no state.
const LayoutTable& splashScreenLayoutTable();

class SplashScreen240x320Layout final : public LayoutEngine {
public:
    SplashScreen240x320Layout() : LayoutEngine(splashScreenLayoutTable(), ORIENTATION_PORTRAIT) {}
};

class SplashScreen240x240Layout final : public LayoutEngine {
public:
    SplashScreen240x240Layout() : LayoutEngine(splashScreenLayoutTable(), ORIENTATION_SQUARE) {}
};

class SplashScreen320x240Layout final : public LayoutEngine {
public:
    SplashScreen320x240Layout() : LayoutEngine(splashScreenLayoutTable(), ORIENTATION_LANDSCAPE) {}
};

class SplashScreen320x320Layout final : public LayoutEngine {
public:
    SplashScreen320x320Layout() : LayoutEngine(splashScreenLayoutTable(), ORIENTATION_SQUARE_320) {}
};
