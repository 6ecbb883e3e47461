#pragma once

class Control;

// One place in a screen's tab order.
struct TabEntry {
    Control* control = nullptr; // not owned
    int index = 0;              // the tab position given when the control was added
};
