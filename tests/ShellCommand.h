#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

// A shell command line run to its end: its exit code (-1 when it did not exit) and what it wrote
// to the pipe, which is its standard output unless the line redirects it.
struct ShellOutcome {
    int code = -1;
    std::string output;
};

inline ShellOutcome runShell(const std::string& command)
{
    ShellOutcome outcome;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out)
        return outcome;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out))
        outcome.output += buffer;
    const int status = ::pclose(out);
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}
