/*
 * Checks with real processes that one holder at a time owns the instance under a file root, and
 * that a later start raises the holder's window. A probe program plays the other process: it is
 * started with a role and the root, and its exit code tells the outcome, 0 when it found a holder
 * and 3 when it was the first itself. The fixture gives the test process and its probes the same
 * fresh root.
 */
#include "KernelFixture.h"

#include "plat/FileSystem.h"
#include "plat/SingleInstance.h"
#include "plat/Timer.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace plat;
namespace fs = std::filesystem;

// Starts the probe with args after its own name and returns its process id, or -1 if it could not
// be started. The strings are copied because argv needs writable pointers, and the copy must not
// change once they are taken.
pid_t spawn(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    std::string program = INSTANCE_PROBE;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// Blocks until the child ends and reaps it. A child ended by a signal gives -1, so it cannot pass
// for exit code 0. The id must be a real one, since waitpid takes -1 to mean any child.
int exitCodeOf(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Polls for at most 1000 times 10 ms, about ten seconds, and then reports whether the file is
// there.
bool waitForFile(const fs::path& file)
{
    for (int i = 0; i < 1000 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(file);
}

class SingleInstanceTest : public KernelFixture {
protected:
    void SetUp() override
    {
        KernelFixture::SetUp();
        root_ = fs::temp_directory_path() / ("zorvetta-instance-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        savedRoot_ = FileSystem::root();
        FileSystem::setRoot(root_);
    }
    void TearDown() override
    {
        // The instance is given up while its root is still set and present; only then is the old
        // root restored and the directory deleted.
        SingleInstance::release();
        FileSystem::setRoot(savedRoot_);
        fs::remove_all(root_);
        KernelFixture::TearDown();
    }
    fs::path root_;
    fs::path savedRoot_;
};

// Two real processes: the second start brings the first one's window forward and ends with 0;
// once the first has ended, a new start is the first again.
TEST_F(SingleInstanceTest, SecondProcessRaisesTheFirstAndExitsZero)
{
    const fs::path ready = root_ / "ready";
    pid_t first = spawn({"first", root_.string(), ready.string()});
    ASSERT_GT(first, 0);
    // The second process must not start before the first has signalled through this file, or the
    // two could swap roles.
    ASSERT_TRUE(waitForFile(ready));
    pid_t second = spawn({"second", root_.string()});
    ASSERT_GT(second, 0);
    EXPECT_EQ(exitCodeOf(second), 0);
    EXPECT_EQ(exitCodeOf(first), 0); // it ended because its window came to the front
    pid_t again = spawn({"second", root_.string()});
    EXPECT_EQ(exitCodeOf(again), 3);
}

// This process holds the instance; a start of the probe raises this process's window.
TEST_F(SingleInstanceTest, HolderBringsItsWindowForwardOnRequest)
{
    useClock(nullptr);
    WindowClass wc;
    wc.name = "Zorvetta";
    wc.procedure = recordingProc;
    ASSERT_TRUE(registerClass(wc));
    HWND mine = createWindow(0, "Zorvetta", "Zorvetta", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr);
    ASSERT_EQ(SingleInstance::claim("Zorvetta", "Zorvetta"), SingleInstance::Claim::First);
    EXPECT_EQ(SingleInstance::claim("Zorvetta", "Zorvetta"), SingleInstance::Claim::First); // already ours
    // Another window is put in front first, so that the later activation of this one is a real
    // change.
    ASSERT_TRUE(setForegroundWindow(main_));
    pid_t second = spawn({"second", root_.string()});
    ASSERT_GT(second, 0);
    // The request arrives on the listening thread and is carried out by the UI thread's loop; a
    // timer ends the wait should it never come.
    setWindowProc(mine, [](HWND w, unsigned m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_ACTIVATE && loWord(wp) == WA_ACTIVE)
            postQuitMessage(0);
        return defWindowProc(w, m, wp, lp);
    });
    ASSERT_EQ(setTimer(main_, 1, 10000, nullptr), 1u);
    Msg msg;
    // Two ways out: the window's activation posts WM_QUIT, which ends getMessage, or the timer
    // message arrives after ten seconds. The check below accepts only the first.
    while (getMessage(msg) && msg.message != WM_TIMER)
        dispatchMessage(msg);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(foregroundWindow(), mine);
    // Collected only after the loop, because waiting earlier would block the thread that has to
    // carry out the request.
    EXPECT_EQ(exitCodeOf(second), 0);
}

TEST_F(SingleInstanceTest, ReleasedInstanceCanBeTakenByAnother)
{
    ASSERT_EQ(SingleInstance::claim("Recorder", "Main"), SingleInstance::Claim::First);
    SingleInstance::release();
    pid_t probe = spawn({"second", root_.string()});
    EXPECT_EQ(exitCodeOf(probe), 3);
}

TEST_F(SingleInstanceTest, UnusableRootFails)
{
    // No directory can be created under /proc, whatever the user's rights, so the claim must
    // report Failed with a reason and not First.
    FileSystem::setRoot("/proc/zorvetta-cannot-be-made");
    EXPECT_EQ(SingleInstance::claim("Recorder", "Main"), SingleInstance::Claim::Failed);
    EXPECT_FALSE(SingleInstance::lastError().empty());
}

} // namespace
