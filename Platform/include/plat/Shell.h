#pragma once

#include <string>
#include <string_view>
#include <vector>

// Opening an address with the desktop's opener.

namespace plat {

class Shell {
public:
    // How openURL opens an address: by starting the desktop's opener (xdg-open, started
    // directly without a shell, with the address as its one argument), or by recording it.
    // The default is Start when a desktop is present (DISPLAY or WAYLAND_DISPLAY) and the
    // process is not a test run (ZORVETTA_TEST), else Record.
    enum class Mode { Start, Record };

    // Opens an http or https address; false for any other address, or when the opener could not be
    // started. The caller checks the address first; this check is the last guard.
    [[nodiscard]] static bool openURL(std::string_view url);

    static void setMode(Mode mode);
    static Mode mode();
    // Addresses opened while recording, oldest first.
    static std::vector<std::string> openedURLs();
    static void clearOpenedURLs();
};

} // namespace plat
