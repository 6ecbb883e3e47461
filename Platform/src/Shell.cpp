/*
 * Opens web addresses with the desktop's opener or, in Record mode, just lists them for reading
 * back. One mutex guards the mode and the list.
 */
#include "plat/Shell.h"

#include <cstdlib>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace plat {

namespace {

struct ShellState {
    std::mutex mutex;
    Shell::Mode mode = defaultMode();
    std::vector<std::string> opened;

    // An empty variable counts as unset. DISPLAY=":0" alone gives Start; adding ZORVETTA_TEST="1"
    // gives Record.
    static Shell::Mode defaultMode()
    {
        auto set = [](const char* name) {
            const char* v = std::getenv(name);
            return v && *v;
        };
        return (set("DISPLAY") || set("WAYLAND_DISPLAY")) && !set("ZORVETTA_TEST") ? Shell::Mode::Start
                                                                                 : Shell::Mode::Record;
    }
};

ShellState& shell()
{
    static ShellState s;
    return s;
}

bool isWebAddress(std::string_view url)
{
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() <= prefix.size())
            return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
                return false;
        return true;
    };
    // A NUL would cut the address short when it is passed as a C string argument.
    return (startsWithNoCase("http://") || startsWithNoCase("https://")) && url.find('\0') == std::string_view::npos;
}

// Starts the opener with the address as its one argument (no shell sees it) and reaps it when it ends.
bool startOpener(const std::string& url)
{
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return false;
    // Waiting on a detached thread leaves no zombie and does not hold up the caller. The pid is
    // copied because this function returns first.
    std::thread([pid] {
        int status;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace

bool Shell::openURL(std::string_view url)
{
    if (!isWebAddress(url))
        return false;
    auto& s = shell();
    std::unique_lock lock(s.mutex);
    if (s.mode == Mode::Record) {
        s.opened.emplace_back(url);
        return true;
    }
    // Released before starting a process, so other callers need not wait for it.
    lock.unlock();
    return startOpener(std::string(url));
}

void Shell::setMode(Mode mode)
{
    std::lock_guard lock(shell().mutex);
    shell().mode = mode;
}

Shell::Mode Shell::mode()
{
    std::lock_guard lock(shell().mutex);
    return shell().mode;
}

std::vector<std::string> Shell::openedURLs()
{
    std::lock_guard lock(shell().mutex);
    return shell().opened;
}

void Shell::clearOpenedURLs()
{
    std::lock_guard lock(shell().mutex);
    shell().opened.clear();
}

} // namespace plat
