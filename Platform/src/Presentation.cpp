/*
 * Holds the backend in use and builds the picture of the display from the window surfaces. A
 * headless backend serves from first use and again after stopPresentation; a desktop one takes
 * over only once it has been made. composeFrame draws the windows first and the task bar, menus
 * and cursor after them, so these lie on top.
 */
#include "plat/Presentation.h"

#include "Backend.h"
#include "Kernel.h"
#include "Paint.h"
#include "WindowTable.h"
#include "plat/Display.h"
#include "plat/Png.h"
#include "plat/Window.h"

#include <cstdlib>

namespace plat {

namespace {

std::unique_ptr<Backend>& current()
{
    static std::unique_ptr<Backend> backend = makeHeadlessBackend();
    return backend;
}

struct Clip {
    int left, top, right, bottom;
};

// Draws a visible window and then its visible children over it, each clipped to its parent.
void compose(Surface& frame, HWND window, int originX, int originY, Clip clip)
{
    const Surface* surface = nullptr;
    int x = 0;
    int y = 0;
    bool visible = false;
    WindowTable::instance().read(window, [&](const WindowRecord& r) {
        surface = &r.surface;
        x = originX + r.x;
        y = originY + r.y;
        visible = r.visible;
    });
    // Returning here leaves out the children as well, so hiding a window hides what is inside it.
    // The bars are skipped because composeFrame draws them last.
    if (!surface || !visible || isMenuBar(window) || isTaskBar(window))
        return;
    blit(frame, *surface, x, y, clip.left, clip.top, clip.right, clip.bottom);
    // Children may show only where the parent does: a parent at x 10, 100 wide, in a clip of 0 to
    // 80 leaves them 10 to 80.
    Clip inner{std::max(clip.left, x), std::max(clip.top, y), std::min(clip.right, x + surface->width),
               std::min(clip.bottom, y + surface->height)};
    for (HWND child : WindowTable::instance().children(window))
        compose(frame, child, x, y, inner);
}

} // namespace

Backend& backend()
{
    return *current();
}

bool displayAvailable()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset. No connection is tried, so true is only a hint.
        if (value && *value)
            return true;
    }
    return false;
}

bool startPresentation(PresentationKind kind, const PresentationOptions& options)
{
    if (kind == PresentationKind::Headless) {
        current() = makeHeadlessBackend();
        return true;
    }
    // Made before the current one is replaced, so a failure leaves the running backend in place.
    std::unique_ptr<Backend> desktop = makeDesktopBackend(options);
    if (!desktop)
        return false;
    current() = std::move(desktop);
    return true;
}

void stopPresentation()
{
    current() = makeHeadlessBackend();
}

PresentationKind presentationKind()
{
    return backend().kind();
}

Surface composeFrame()
{
    const int width = Display::width();
    const int height = Display::height();
    // Starts as opaque black, which shows wherever no window covers the display.
    Surface frame(width, height, 0xFF000000u);
    const Clip display{0, 0, width, height};
    for (HWND top : WindowTable::instance().topLevels())
        compose(frame, top, 0, 0, display);
    drawTaskBar(frame);
    drawMenus(frame, height - MENU_BAR_HEIGHT);
    drawCursor(frame);
    return frame;
}

std::string writeFrame(const std::string& path)
{
    return writePngFile(path, composeFrame());
}

} // namespace plat
