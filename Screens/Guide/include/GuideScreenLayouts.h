#pragma once

#include "GuideViewSettings.h"
#include "LayoutEngine.h"

// The guide screen at each display size: one guide view filling the area. The 240x240 size
// shows the 320x240 guide fitted into its 240 x 188 area.
const LayoutTable& guideScreenLayoutTable();
// The view settings of a size; null for a size without a guide view.
const GuideViewSettings* guideScreenViewSettings(OrientationType size);

class GuideScreen240x320Layout final : public LayoutEngine {
public:
    GuideScreen240x320Layout() : LayoutEngine(guideScreenLayoutTable(), ORIENTATION_PORTRAIT) {}
};

class GuideScreen240x240Layout final : public LayoutEngine {
public:
    GuideScreen240x240Layout() : LayoutEngine(guideScreenLayoutTable(), ORIENTATION_SQUARE) {}
};

class GuideScreen320x240Layout final : public LayoutEngine {
public:
    GuideScreen320x240Layout() : LayoutEngine(guideScreenLayoutTable(), ORIENTATION_LANDSCAPE) {}
};

class GuideScreen320x320Layout final : public LayoutEngine {
public:
    GuideScreen320x320Layout() : LayoutEngine(guideScreenLayoutTable(), ORIENTATION_SQUARE_320) {}
};
