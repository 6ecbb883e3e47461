#pragma once

#include "Screen.h"

// The programme guide full-size: one guide view over the whole screen area, the soft keys
// "Back" and "Options". The guide's position lives in the guide, so the screen keeps no state.
class GuideScreen : public Screen {
public:
    GuideScreen();

    // Makes the soft keys.
    bool create() override;

    static Screen* make() { return new GuideScreen(); }

private:
    Layout* createLayout(OrientationType orientation) override;
};
