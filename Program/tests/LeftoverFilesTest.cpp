/*
 * Plants two temporary files, one named after a dead process and one after this one, and checks
 * which survives a full run.
 */
#include "Program.h"
#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using program_testing::onEnter;
using program_testing::ProgramFixture;

namespace {

// A start removes the temporary file of a writer that was killed and keeps a live writer's.
TEST_F(ProgramFixture, AStartRemovesTheTemporaryFilesOfAKilledWriter)
{
    // A child that exits at once supplies the id of a process that is gone.
    const pid_t writer = ::fork();
    if (writer == 0)
        ::_exit(0);
    // Until it is waited for, the ended child keeps its process id in use.
    int status = 0;
    ::waitpid(writer, &status, 0);
    const auto folder = root / "Program Files" / "Zorvetta" / "cache" / "lineups";
    std::filesystem::create_directories(folder);
    const auto killed = folder / ("l3.tmp" + std::to_string(writer) + "-0");
    const auto live = folder / ("l3.tmp" + std::to_string(::getpid()) + "-0");
    for (const auto& file : {killed, live})
        std::ofstream(file) << "half a line-up";
    onEnter[SCREEN_DATA_WARNING] = [] { Events::postEvent(EVENT_EXIT, -1); };
    // The sweep's thread is joined before this returns, so the checks below cannot race it.
    EXPECT_EQ(runZorvetta({"--headless", "--root", root.string()}), 0);
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_TRUE(std::filesystem::exists(live));
}

} // namespace
