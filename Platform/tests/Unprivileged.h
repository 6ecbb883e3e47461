#pragma once

#include "ChildProcess.h"

#include <functional>
#include <string>

#include <unistd.h>

// Runs a step as an ordinary user would, so that file modes hold (root passes every permission
// check): as root in a child process that has become "nobody", else in this process. The answer
// is the step's result and what it wrote to standard error; -1 when the child could not run.
namespace unprivileged {

using Outcome = child_process::Outcome;

inline Outcome run(const std::function<int()>& step)
{
    constexpr uid_t NOBODY = 65534;
    constexpr int NOT_NOBODY = 255;
    if (::geteuid() == 0) {
        Outcome outcome = child_process::run([&] {
            if (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)
                return NOT_NOBODY;
            return step();
        });
        if (outcome.result == NOT_NOBODY)
            outcome.result = -1;
        return outcome;
    }
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const int savedErr = ::dup(STDERR_FILENO);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    Outcome outcome;
    outcome.result = step();
    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedErr);
    ::close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        outcome.errors.append(buffer, static_cast<size_t>(got));
    ::close(pipeEnds[0]);
    return outcome;
}

} // namespace unprivileged
