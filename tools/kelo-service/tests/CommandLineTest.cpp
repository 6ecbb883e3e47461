// The kelo-service program's command line: a line it cannot use is refused with code 2, what is
// wrong with it first, then the usage.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Outcome {
    int code = -1;
    std::string errors;
};

// Runs the program through the shell with the arguments pasted in as they stand, and collects its
// exit code and standard error. A code of -1 means it could not be started or did not exit by
// itself.
Outcome run(const std::string& arguments) {
    Outcome r;
    // The order of the redirections matters: standard error is joined to the pipe first, and only
    // then is standard output discarded. The other way round both would be lost.
    const std::string command = std::string(KELO_SERVICE_PROGRAM) + " " + arguments + " 2>&1 >/dev/null";
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) {
        return r;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        r.errors += buffer;
    }
    const int status = ::pclose(out);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(CommandLine, ARefusedLineSaysWhatIsWrongBeforeTheUsage) {
    struct Case {
        const char* arguments;
        const char* first; // the first line of standard error
    };
    // For "--tls cert.pem" argc is 3, and option 1 plus its 2 values reaches 3, so the line is
    // refused before any value is read.
    for (const Case& c : {Case{"--frobnicate", "kelo-service: unknown option --frobnicate"},
                          Case{"--fixtures x --prot 33443", "kelo-service: unknown option --prot"},
                          Case{"--fixtures", "kelo-service: --fixtures needs a value"},
                          Case{"--tls cert.pem", "kelo-service: --tls needs 2 values"},
                          Case{"--port 1", "kelo-service: --fixtures DIR is needed"},
                          Case{"", "usage: kelo-service --fixtures DIR"}}) {
        const Outcome r = run(c.arguments);
        EXPECT_EQ(r.code, 2) << c.arguments;
        // rfind from position 0 can only match at the very start, so this checks a prefix.
        EXPECT_EQ(r.errors.rfind(c.first, 0), 0u) << c.arguments << ": " << r.errors;
        EXPECT_NE(r.errors.find("usage: kelo-service"), std::string::npos) << c.arguments << ": " << r.errors;
    }
}

} // namespace
