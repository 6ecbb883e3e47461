#pragma once

#include "plat/Surface.h"

#include <string>

// Where the composed frame goes and input comes from. Headless (the default) keeps frames in
// memory for tests and takes input only from the inject calls; the desktop shows the frame in a
// window of this machine and turns its keyboard and mouse into the same calls; closing that window
// posts WM_CLOSE to the foreground top-level window.

namespace plat {

// Height of the soft-key strip that the frame shows over the bottom of the display.
inline constexpr int MENU_BAR_HEIGHT = 26;

enum class PresentationKind { Headless, Desktop };

struct PresentationOptions {
    int scale = 1;                 // whole-number magnification of the desktop window (1 to 8)
    std::string title = "Zorvetta"; // title of the desktop window
};

// Whether this machine may have a display for the desktop window: DISPLAY or WAYLAND_DISPLAY is
// set, or SDL_VIDEODRIVER names a video driver to use.
[[nodiscard]] bool displayAvailable();

// Selects the presentation; false (headless stays) when the desktop cannot be opened, for example
// without a display server.
[[nodiscard]] bool startPresentation(PresentationKind kind, const PresentationOptions& options = {});
// Closes the desktop window and returns to headless.
void stopPresentation();
PresentationKind presentationKind();

// The frame as the person sees it, the display's size: the visible top-level windows in z-order
// (message boxes among the topmost ones), each with its visible children over it in z-order and
// clipped to it; then the task bar across the top, the menu bar shown last in the strip over the
// bottom MENU_BAR_HEIGHT rows, and its open menu above that strip.
Surface composeFrame();

// Composes the frame and writes it as a PNG file (replacing it): frames on request, for tests and
// people to look at. Returns the error text, empty on success.
[[nodiscard]] std::string writeFrame(const std::string& path);

} // namespace plat
