/*
 * Hosts the media player in a child window and ties that window to its engine through one shared
 * map. create adds the entry; detach or the window's destruction removes it, whichever comes
 * first. Destruction therefore closes the player only while the engine is still attached.
 */
#include "WMPWin.h"

#include "Events.h"
#include "PlayerEngine.h"

#include "plat/Messages.h"
#include "plat/Window.h"

#include <unordered_map>

namespace {

// The engine of each host window; gone once the engine detached.
std::unordered_map<plat::HWND, PlayerEngine*>& engines()
{
    static std::unordered_map<plat::HWND, PlayerEngine*> all;
    return all;
}

} // namespace

void WMPWin::registerClass(plat::HINSTANCE instance)
{
    plat::WindowClass windowClass;
    windowClass.name = className;
    windowClass.procedure = procedure;
    windowClass.instance = instance;
    windowClass.background = 0xFF000000u;
    (void)plat::registerClass(windowClass); // false when it is registered already
}

plat::HWND WMPWin::create(plat::HWND parent, int x, int y, int width, int height, PlayerEngine* engine)
{
    plat::HWND window = plat::createWindow(0, className, "", plat::WS_CHILD, x, y, width, height, parent, nullptr);
    // The entry is added after creation, so a message handled during createWindow finds no engine.
    if (window)
        engines()[window] = engine;
    return window;
}

void WMPWin::detach(plat::HWND window)
{
    engines().erase(window);
}

plat::LRESULT WMPWin::procedure(plat::HWND window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    switch (message) {
    case plat::WM_LBUTTONDOWN:
        Events::postEvent(EVENT_TAP, lParam & 0xFFFF, (lParam >> 16) & 0xFFFF, PlayerEngine::tapSource);
        return 0;
    case plat::WM_DESTROY:
        if (auto it = engines().find(window); it != engines().end()) {
            PlayerEngine* engine = it->second;
            // The entry goes before closePlayer runs, so a repeated destroy message finds nothing
            // to close.
            engines().erase(it);
            engine->closePlayer();
        }
        return 0;
    default:
        return plat::defWindowProc(window, message, wParam, lParam);
    }
}
