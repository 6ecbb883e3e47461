#pragma once

class Control;

// Whether a control is its screen's focused control; false outside a screen.
class WidgetFocus {
public:
    static bool has(const Control& control);
};
