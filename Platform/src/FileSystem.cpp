#include "plat/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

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

std::string FileSystem::prepareRoot()
{
    const std::filesystem::path& dir = root();
    const std::string named = "the device root " + dir.string();
    std::error_code ec;
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec))
        return named + " is a file, not a folder";
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return named + " cannot be made: " + ec.message();
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return named + " cannot be written: " + std::strerror(errno);
    return {};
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

bool FileSystem::replaceFile(const std::filesystem::path& file, std::string_view bytes)
{
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary = file;
    temporary += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR)
            ok = false;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), file.c_str()) == 0)
        return true;
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    return false;
}

std::optional<std::string> FileSystem::readFile(const std::filesystem::path& file, size_t maxBytes)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[16384];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            ok = false;
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace plat
