#pragma once

#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// Runs a step in a child process, so that what it changes about its process (user, limits, mount
// namespace) stays there. The answer is the step's result (its exit code, 0 to 255) and what it
// wrote to standard error; -1 when the child could not run or did not exit by itself.
namespace child_process {

struct Outcome {
    int result = -1;
    std::string errors;
};

inline Outcome run(const std::function<int()>& step)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return {};
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::_exit(step() & 0xFF);
    }
    ::close(pipeEnds[1]);
    Outcome outcome;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        outcome.errors.append(buffer, static_cast<size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
        outcome.result = WEXITSTATUS(status);
    return outcome;
}

} // namespace child_process
