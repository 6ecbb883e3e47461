/*
 * Maps device paths onto a folder of the host and reads or replaces files as a whole. map builds
 * host paths from the root and checked name parts, replaceFile writes a temporary file beside the
 * target and renames it, and removeStaleTemporaries deletes temporaries whose process has ended,
 * knowing them by the name replaceFile gives. The root is one value for the process, kept without
 * a lock, so set it before other threads use it.
 */
#include "plat/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace plat {

namespace {

std::filesystem::path& currentRoot()
{
    // The environment is read once, on the first call; setRoot then overwrites the result.
    static std::filesystem::path root = FileSystem::defaultRoot();
    return root;
}

// What replaceFile puts between the file's name and its process id and count.
constexpr std::string_view TEMPORARY_MARK = ".tmp";

// The process id in a temporary file's name ("<file>.tmp<pid>-<n>"), or 0 for any other name.
pid_t temporaryOwner(std::string_view name)
{
    // The last mark counts, so a file whose own name holds one still parses: "a.tmp.tmp42-0" gives
    // 42.
    const size_t mark = name.rfind(TEMPORARY_MARK);
    if (mark == std::string_view::npos)
        return 0;
    std::string_view rest = name.substr(mark + TEMPORARY_MARK.size());
    const size_t dash = rest.find('-');
    // Ten digits at most keep stoll from overflowing; 9999999999 still gets through and is turned
    // down by the range check below.
    auto digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 10 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)))
        return 0;
    const long long pid = std::stoll(std::string(rest.substr(0, dash)));
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

bool processGone(pid_t pid)
{
    // Signal 0 only asks whether the process exists. A refusal for lack of permission means it
    // does, so ESRCH alone counts as gone.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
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
    // Asked first so that a file in the way gets its own message; create_directories accepts a
    // folder that exists.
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
        // One ".." refuses the whole path, so the result cannot climb above the root by name.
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
    // Same folder, so the rename stays within one file system; the count keeps threads of one
    // process apart.
    temporary += std::string(TEMPORARY_MARK) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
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
    // The bytes must be on disk before the rename, or a crash could leave the name on an
    // incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released after a failed write too.
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), file.c_str()) == 0)
        return true;
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    return false;
}

size_t FileSystem::removeStaleTemporaries()
{
    namespace fs = std::filesystem;
    size_t removed = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(root(), fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const pid_t owner = temporaryOwner(it->path().filename().native());
        std::error_code statusError;
        // The running process counts as alive, so a replacement under way in another thread is
        // left alone.
        if (owner == 0 || it->symlink_status(statusError).type() != fs::file_type::regular || !processGone(owner))
            continue;
        if (fs::remove(it->path(), statusError))
            ++removed;
    }
    return removed;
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
        // Checked before appending: a file of exactly maxBytes is read, one byte more fails the
        // whole call rather than cutting the text.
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
