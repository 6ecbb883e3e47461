#pragma once

#include "Control.h"

class Container;

// Places and draws a screen's controls for one display size. The screen that selected it owns it.
class Layout : public Control {
public:
    Layout();
    Layout(int width, int height);

    // (true, false) when the layout has become current; (false, false) when another display
    // size's layout replaces it; (false, true) when its screen is left. Does nothing by default.
    virtual void layoutSwitch(bool entering, bool screenLeft);

    Container* container = nullptr; // set by Container::addLayout
    int index = 0;                  // the container's layout count when it was added
};
