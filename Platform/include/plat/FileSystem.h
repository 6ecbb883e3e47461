#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace plat {

// The phone's file system, kept under one device root on this machine. Device paths use the
// phone's form ("\Program Files\Zorvetta\cache\menu.txt"); each maps to a path below the root.
class FileSystem {
public:
    // The root given with --root, else $ZORVETTA_ROOT, else $XDG_DATA_HOME/zorvetta
    // (or ~/.local/share/zorvetta).
    static std::filesystem::path defaultRoot();
    static void setRoot(const std::filesystem::path& root);
    static const std::filesystem::path& root();

    // The host path of a device path, or nothing when the path would leave the root
    // (a ".." component, an embedded NUL) or is empty.
    [[nodiscard]] static std::optional<std::filesystem::path> map(std::string_view devicePath);
};

} // namespace plat
