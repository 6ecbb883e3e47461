#include "plat/TaskBar.h"

#include "Kernel.h"
#include "Paint.h"
#include "plat/Clock.h"
#include "plat/DeviceContext.h"
#include "plat/Display.h"
#include "plat/Font.h"
#include "plat/Messages.h"
#include "plat/SimulatedDevice.h"
#include "plat/Timer.h"
#include "plat/Window.h"

#include <algorithm>
#include <cstdio>

namespace plat {

namespace {

constexpr uint32_t BAR_COLOUR = 0xFF101828u;

constexpr uintptr_t CLOCK_TIMER = 1;

// Milliseconds until the local minute changes.
unsigned untilNextMinute()
{
    LocalTime now;
    const int second = localTime(epochSeconds(), now) ? now.second % 60 : 0;
    return static_cast<unsigned>(60 - second) * 1000u;
}

// The clock's timer wakes the loop when the minute changes, so the frame is shown anew with the
// new time; it is set again each time, so it follows the wall clock.
void armClock(HWND bar)
{
    (void)setTimer(bar, CLOCK_TIMER, untilNextMinute(), nullptr);
}

LRESULT taskBarProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == CLOCK_TIMER) {
        armClock(window);
        return 0;
    }
    return defWindowProc(window, message, wParam, lParam);
}

// The task bar when it exists and is shown, else null.
HWND visibleTaskBar()
{
    HWND bar = findWindow(TASK_BAR_CLASS, "");
    return isWindowVisible(bar) ? bar : nullptr;
}

const Font* barFont()
{
    static const Font* font = Font::create({"Tahoma", 14, 700}).release();
    return font;
}

std::string clockText()
{
    LocalTime now;
    if (!localTime(epochSeconds(), now))
        return {};
    char text[8];
    std::snprintf(text, sizeof text, "%d:%02d", now.hour % 24, now.minute % 60);
    return text;
}

} // namespace

HWND showTaskBar()
{
    HWND bar = findWindow(TASK_BAR_CLASS, "");
    if (!bar) {
        WindowClass wc;
        wc.name = TASK_BAR_CLASS;
        wc.procedure = taskBarProc;
        wc.background = BAR_COLOUR;
        (void)registerClass(wc); // false when it is registered already
        bar = createWindow(WS_EX_TOPMOST, TASK_BAR_CLASS, SimulatedDevice::profile().operatorShortName, 0, 0, 0,
                           Display::width(), TASK_BAR_HEIGHT, nullptr, nullptr);
        if (!bar)
            return nullptr;
        armClock(bar);
    }
    showWindow(bar, SW_SHOWNA);
    fitToDisplay();
    return bar;
}

bool shFullScreen(HWND window, unsigned flags)
{
    if (!isWindow(window))
        return false;
    HWND bar = findWindow(TASK_BAR_CLASS, "");
    if (bar && (flags & SHFS_HIDETASKBAR))
        showWindow(bar, SW_HIDE);
    else if (bar && (flags & SHFS_SHOWTASKBAR))
        showWindow(bar, SW_SHOWNA);
    return true;
}

WindowRect workArea()
{
    WindowRect area{0, 0, Display::width(), Display::height()};
    if (HWND bar = visibleTaskBar())
        area.top = std::min(windowRect(bar).bottom, area.bottom);
    return area;
}

bool isTaskBar(HWND window)
{
    return window && windowClassName(window) == TASK_BAR_CLASS;
}

void placeTaskBar()
{
    if (HWND bar = findWindow(TASK_BAR_CLASS, ""))
        moveWindow(bar, 0, 0, Display::width(), TASK_BAR_HEIGHT, true);
}

// A dark strip with the operator's name on the left and the time on the right, white on dark.
void drawTaskBar(Surface& frame)
{
    HWND bar = visibleTaskBar();
    if (!bar)
        return;
    const WindowRect r = windowRect(bar);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    fillRect(frame, r.left, r.top, width, height, BAR_COLOUR);
    fillRect(frame, r.left, r.bottom - 1, width, 1, 0xFF405070u);
    DeviceContext dc(frame);
    dc.selectFont(barFont());
    dc.setBkMode(BkMode::Transparent);
    dc.setTextColor(rgb(255, 255, 255));
    constexpr unsigned format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    Rect name = Rect::ofSize(r.left + 6, r.top, width - 60, height);
    dc.drawText(windowText(bar), name, format | DT_LEFT);
    Rect time = Rect::ofSize(r.right - 54, r.top, 48, height);
    dc.drawText(clockText(), time, format | DT_RIGHT);
}

} // namespace plat
