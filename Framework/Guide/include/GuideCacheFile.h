#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The line format of the guide's cache files under "\Program Files\Zorvetta\cache": one field
// per line, each ended by a line feed; numbers as signed decimals; texts escaped so that a line
// feed or a backslash in them cannot shift the fields ("\n" and "\\"; every other byte as it is).
// Files are replaced whole and atomically. UI thread.
class GuideCacheFile {
public:
    static constexpr const char* root = "\\Program Files\\Zorvetta\\cache";

    // Writes the file dir\name under the root (making the directories), replacing it whole.
    static bool write(const std::string& dir, const std::string& name, std::string_view bytes);
    // The whole file dir\name under the root; nothing when it is missing or unreadable.
    static std::optional<std::string> read(const std::string& dir, const std::string& name);
    // Whether dir\name exists under the root.
    static bool exists(const std::string& dir, const std::string& name);
    // Deletes dir\name under the root; true when it is gone.
    static bool remove(const std::string& dir, const std::string& name);

    // The lines of a file's text; a last line without a line feed counts as a line.
    static std::vector<std::string> lines(std::string_view text);
    // The number a line starts with (an optional sign and decimal digits), clamped to the int
    // range; 0 for a line that is not a number.
    static int number(std::string_view line);
    static std::string escape(std::string_view text);
    static std::string unescape(std::string_view text);
};
