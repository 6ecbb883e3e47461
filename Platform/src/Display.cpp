/*
 * Keeps one simulated panel and derives the screen size from its rotation. Changing the size or
 * the angle places the task bar again and refits the windows marked as filling the work area; a
 * rotation then also posts a settings message to the top-level windows.
 */
#include "plat/Display.h"

#include "Kernel.h"
#include "WindowTable.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/TaskBar.h"
#include "plat/Window.h"

namespace plat {

namespace {

struct Panel {
    int width = 240;
    int height = 320;
    int supported = DMDO_90 | DMDO_270;
    int rotation = DMDO_0;
};

Panel panel;

bool turnedSideways() { return panel.rotation == DMDO_90 || panel.rotation == DMDO_270; }

} // namespace

void fitToDisplay()
{
    placeTaskBar();
    const WindowRect area = workArea();
    for (HWND top : WindowTable::instance().topLevels()) {
        bool fills = false;
        // The flag is copied out so that moveWindow runs after the table's read has ended.
        WindowTable::instance().read(top, [&](const WindowRecord& r) { fills = r.fillsWorkArea; });
        if (fills)
            moveWindow(top, area.left, area.top, area.right - area.left, area.bottom - area.top, true);
    }
}

int systemMetrics(int index)
{
    if (index == SM_CXSCREEN)
        return Display::width();
    if (index == SM_CYSCREEN)
        return Display::height();
    return 0;
}

bool Display::isSupportedSize(int width, int height)
{
    return (width == 240 || width == 320) && (height == 240 || height == 320);
}

bool Display::configure(int width, int height, int supportedRotations)
{
    if (!isSupportedSize(width, height))
        return false;
    // A new panel starts upright, and unknown rotation bits are dropped.
    panel = {width, height, supportedRotations & (DMDO_90 | DMDO_180 | DMDO_270), DMDO_0};
    fitToDisplay();
    return true;
}

int Display::width()
{
    // A 240 x 320 panel turned to DMDO_90 reports 320 x 240.
    return turnedSideways() ? panel.height : panel.width;
}

int Display::height()
{
    return turnedSideways() ? panel.width : panel.height;
}

int Display::rotation()
{
    return panel.rotation;
}

int Display::supportedRotations()
{
    return panel.supported;
}

int Display::rotate(int angle)
{
    const bool known = angle == DMDO_0 || angle == DMDO_90 || angle == DMDO_180 || angle == DMDO_270;
    // DMDO_0 needs no support bit, so a panel can always be turned back.
    if (!known || (angle != DMDO_0 && !(panel.supported & angle)))
        return DISP_CHANGE_BADMODE;
    panel.rotation = angle;
    fitToDisplay();
    // Posted after the refit, so a window handling the message finds the new size in place.
    for (HWND top : WindowTable::instance().topLevels())
        (void)postMessage(top, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
    return DISP_CHANGE_SUCCESSFUL;
}

} // namespace plat
