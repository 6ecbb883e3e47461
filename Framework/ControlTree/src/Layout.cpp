#include "Layout.h"

Layout::Layout() : Layout(0, 0) {}

Layout::Layout(int width, int height) : Control(width, height)
{
    type = CONTROL_LAYOUT;
}

void Layout::layoutSwitch(bool, bool) {}
