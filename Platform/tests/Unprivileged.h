#pragma once

#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// Runs a step as an ordinary user would, so that file modes hold (root passes every permission
// check): as root in a child process that has become "nobody", else in this process. The answer
// is the step's result and what it wrote to standard error; -1 when the child could not run.
namespace unprivileged {

struct Outcome {
    int result = -1;
    std::string errors;
};

inline Outcome run(const std::function<int()>& step)
{
    constexpr uid_t NOBODY = 65534;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const bool asRoot = ::geteuid() == 0;
    const pid_t child = asRoot ? ::fork() : 0;
    if (child < 0)
        return {};
    const int savedErr = asRoot ? -1 : ::dup(STDERR_FILENO);
    if (child == 0) {
        ::dup2(pipeEnds[1], STDERR_FILENO);
        if (asRoot) {
            ::close(pipeEnds[0]);
            if (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)
                ::_exit(255);
            const int result = step();
            ::_exit(result & 0xFF);
        }
    }
    Outcome outcome;
    if (!asRoot) {
        outcome.result = step();
        ::dup2(savedErr, STDERR_FILENO);
        ::close(savedErr);
    }
    ::close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        outcome.errors.append(buffer, static_cast<size_t>(got));
    ::close(pipeEnds[0]);
    if (asRoot) {
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
            return {};
        outcome.result = WEXITSTATUS(status);
    }
    return outcome;
}

} // namespace unprivileged
