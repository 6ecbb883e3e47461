// scripts/run when the secure port is taken: it says so, and what to do, at once (before it
// installs or builds anything) and ends with 1.
#include "SecurePort.h"
#include "ShellCommand.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// scripts/run with its temporary folder (and so its lock file) in tmp; the output is its standard error.
ShellOutcome runScript(const fs::path& tmp)
{
    return runShell("TMPDIR=" + tmp.string() + " " ZORVETTA_SOURCE_DIR "/scripts/run 2>&1 >/dev/null");
}

struct RunScript : ::testing::Test {
    void SetUp() override
    {
        tmp = fs::temp_directory_path() / ("zorvetta-run-script-" + std::to_string(::getpid()));
        fs::remove_all(tmp);
        fs::create_directories(tmp);
    }
    void TearDown() override { fs::remove_all(tmp); }
    fs::path tmp;
};

TEST_F(RunScript, SaysAtOnceThatTheSecurePortIsTakenByAnotherRun)
{
    const fs::path lockFile = tmp / "zorvetta-secure-port.lock";
    const int held = ::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const ShellOutcome outcome = runScript(tmp);
    ::close(held);
    EXPECT_EQ(outcome.code, 1) << outcome.output;
    EXPECT_EQ(outcome.output.rfind("scripts/run: port 33443, which the client speaks TLS to, is taken by another "
                                   "scripts/run or a test run on this machine (they hold " + lockFile.string() + ").\n"
                                   "scripts/run: end that run (or wait for the tests to finish) and start scripts/run again.\n",
                                   0),
              0u)
        << outcome.output;
}

// In a network of the test's own, where the port can be held without touching the machine's.
TEST_F(RunScript, SaysAtOnceThatTheSecurePortIsTakenByAnotherProgram)
{
    if (!SecurePort::ownNetwork())
        GTEST_SKIP() << "no network namespace of the test's own here";
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(33443);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ASSERT_EQ(::listen(listener, 4), 0);
    const ShellOutcome outcome = runScript(tmp);
    ::close(listener);
    EXPECT_EQ(outcome.code, 1) << outcome.output;
    EXPECT_EQ(outcome.output.rfind("scripts/run: port 33443, which the client speaks TLS to, is taken by another "
                                   "program (ss -ltnp 'sport = :33443' names it).\n",
                                   0),
              0u)
        << outcome.output;
}

} // namespace
