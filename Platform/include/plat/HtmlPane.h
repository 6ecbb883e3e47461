#pragma once

#include "plat/HtmlDocument.h"
#include "plat/Messages.h"
#include "plat/Types.h"

#include <string>
#include <vector>

// The HTML view control: a window class whose windows show a page laid out with its HTML and
// CSS as a browser would (litehtml, drawn with the platform's own drawing and fonts; pictures
// only from a local page's folder, no scripts, no style sheets of other files). A page comes
// from a local file (a device path "\...", a host path "/..." or a file:// address) or from the
// web (http or https, fetched in the background with the server's certificate checked in full;
// the pane says "Loading" meanwhile). A page that cannot be shown is replaced by a short note
// saying why. UI thread.

namespace plat {

// The window class of the pane.
inline constexpr const char* HTML_PANE_CLASS = "DISPLAYCLASS";
// Navigate to an address: lParam points to the address as zero-terminated UTF-8.
inline constexpr unsigned DTM_NAVIGATE = WM_USER + 120;

// One thing that happened to a pane, as tests look at it.
struct HtmlPaneRecord {
    enum class Kind { Navigate, Show, Hide };
    Kind kind = Kind::Navigate;
    HWND pane = nullptr;
    std::string address; // Navigate: the address asked for
    int width = 0;       // Show: the pane's size then
    int height = 0;
};

class HtmlPane {
public:
    // The control library's initialisation: registers the pane's window class for the instance.
    // True when the class is registered (also when it already was).
    static bool initialize(HINSTANCE instance);

    // Shows or hides a pane and records it; false for a window that does not exist.
    static bool show(HWND pane);
    static bool hide(HWND pane);

    // The address and the page a pane shows now; null for a window that is not a pane.
    static const std::string* address(HWND pane);
    static const HtmlDocument* page(HWND pane);

    // What happened to panes since the last clearRecords, oldest first.
    static const std::vector<HtmlPaneRecord>& records();
    static void clearRecords();

    // Pages larger than this are not shown.
    static constexpr size_t maxPageBytes = 4u << 20;
};

} // namespace plat
