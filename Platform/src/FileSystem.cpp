#include "plat/FileSystem.h"

#include <cstdlib>
#include <string>

namespace plat {

namespace {

std::filesystem::path& currentRoot()
{
    static std::filesystem::path root = FileSystem::defaultRoot();
    return root;
}

} // namespace

std::filesystem::path FileSystem::defaultRoot()
{
    if (const char* env = std::getenv("ZORVETTA_ROOT"); env && *env)
        return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "zorvetta";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "zorvetta";
}

void FileSystem::setRoot(const std::filesystem::path& root)
{
    currentRoot() = root;
}

const std::filesystem::path& FileSystem::root()
{
    return currentRoot();
}

std::optional<std::filesystem::path> FileSystem::map(std::string_view devicePath)
{
    std::filesystem::path result = root();
    bool any = false;
    size_t start = 0;
    while (start <= devicePath.size()) {
        size_t end = devicePath.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = devicePath.size();
        std::string_view part = devicePath.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == ".." || part.find('\0') != std::string_view::npos)
            return std::nullopt;
        result /= std::string(part);
        any = true;
    }
    if (!any)
        return std::nullopt;
    return result;
}

} // namespace plat
