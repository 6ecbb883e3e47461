#pragma once

#include <filesystem>
#include <optional>
#include <string>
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
    // Makes the root folder when it is missing. Empty when the root is a folder that this process
    // may write in, else why it cannot be used ("... is a file, not a folder").
    [[nodiscard]] static std::string prepareRoot();

    // The host path of a device path, or nothing when the path would leave the root
    // (a ".." component, an embedded NUL) or is empty.
    [[nodiscard]] static std::optional<std::filesystem::path> map(std::string_view devicePath);

    // Replaces the file whole with the bytes: they go to a temporary file beside it, which is
    // flushed to the disk and renamed over it, so a crash leaves the old file or the new one.
    // False (and the old file untouched) when any step fails.
    [[nodiscard]] static bool replaceFile(const std::filesystem::path& file, std::string_view bytes);
    // Deletes the temporary files that replaceFile leaves under the root when its process is
    // killed ("<file>.tmp<pid>-<n>"), those of processes that are gone; a live process's are
    // kept. Symbolic links are neither followed nor deleted. Answers how many were deleted.
    static size_t removeStaleTemporaries();
    // The whole file, or nothing when it cannot be opened or read (at most maxBytes).
    [[nodiscard]] static std::optional<std::string> readFile(const std::filesystem::path& file,
                                                             size_t maxBytes = 16u << 20);
};

} // namespace plat
