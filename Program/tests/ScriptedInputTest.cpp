/*
 * Takes walk scripts from text to a whole run. The plain tests check the parser, its error
 * messages and the --input option; the ScriptedRun tests write a script to a temporary file, pass
 * it to runZorvetta with the fixture's device root, and judge the run by its exit code and by what
 * it left in that root.
 */
#include "Program.h"
#include "ProgramFixture.h"
#include "ProgramOptions.h"
#include "ScriptedInput.h"

#include "plat/Keys.h"

#include <gtest/gtest.h>

#include <fstream>

using program_testing::ProgramFixture;

namespace {

using Kind = ScriptedInput::Step::Kind;

TEST(ScriptedInputTest, StepsOfAScript)
{
    ScriptedInput::Parsed parsed = ScriptedInput::parse("# a walk\n\nwait 250\nkey F2\n  key 7\ntap 120 300\nkey BACK\n"
                                                        "key ENTER # the centre key\n",
                                                        "walk.txt");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // Stops the test on a wrong count, since the loop below indexes want by the number of parsed
    // steps.
    ASSERT_EQ(parsed.steps.size(), 6u);
    struct Want {
        Kind kind;
        int a;
        int b;
    };
    // a holds the milliseconds, the key code or the tap's x; b is the tap's y and 0 otherwise. A
    // digit key is its character code.
    const Want want[] = {{Kind::Wait, 250, 0},     {Kind::Key, plat::VK_F2, 0},     {Kind::Key, '7', 0},
                         {Kind::Tap, 120, 300},    {Kind::Key, plat::VK_ESCAPE, 0}, {Kind::Key, plat::VK_RETURN, 0}};
    for (size_t i = 0; i < parsed.steps.size(); ++i) {
        EXPECT_EQ(parsed.steps[i].kind, want[i].kind) << i;
        EXPECT_EQ(parsed.steps[i].a, want[i].a) << i;
        EXPECT_EQ(parsed.steps[i].b, want[i].b) << i;
    }
}

TEST(ScriptedInputTest, ABadLineIsRefusedWithItsNumber)
{
    const std::pair<const char*, const char*> cases[] = {
        {"wait 10\nwiat 10\n", "walk.txt:2: unknown step 'wiat'"},
        {"wait\n", "walk.txt:1: 'wait' needs one number of milliseconds"},
        {"wait -5\n", "walk.txt:1: 'wait' needs one number"},
        {"wait 5ms\n", "walk.txt:1: 'wait' needs one number"},
        {"# ok\nkey F3\n", "walk.txt:2: 'key' needs one of F1, F2"},
        {"key 12\n", "walk.txt:1: 'key' needs one of"},
        {"tap 10\n", "walk.txt:1: 'tap' needs two numbers"},
        {"tap 10 20 30\n", "walk.txt:1: 'tap' needs two numbers"},
    };
    for (auto [text, error] : cases) {
        ScriptedInput::Parsed parsed = ScriptedInput::parse(text, "walk.txt");
        EXPECT_FALSE(parsed.ok()) << text;
        // rfind from position 0 matches only at the start, so the message must open with the file
        // name and line number.
        EXPECT_EQ(parsed.error.rfind(error, 0), 0u) << parsed.error;
        // Good steps before the bad line are dropped as well, as with "wait 10" in the first case.
        EXPECT_TRUE(parsed.steps.empty());
    }
    EXPECT_NE(ScriptedInput::load("/nonexistent/walk.txt").error.find("cannot read"), std::string::npos);
}

TEST(ScriptedInputTest, TheOptionNeedsAHeadlessRunAndAFile)
{
    EXPECT_EQ(ProgramOptions::parse({"--input", "walk.txt"}).error, "--input needs --headless");
    EXPECT_EQ(ProgramOptions::parse({"--headless", "--input"}).error, "--input needs a file");
    ProgramOptions::Parsed ok = ProgramOptions::parse({"--headless", "--input", "walk.txt"});
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok.options.inputFile, "walk.txt");
    EXPECT_NE(ProgramOptions::usage().find("--input FILE"), std::string::npos);
}

struct ScriptedRun : ProgramFixture {
    void SetUp() override
    {
        // Must come first: it fills root and saved, which the lines below use.
        ProgramFixture::SetUp();
        // The real data-warning screen, not the fixture's probe.
        ScreenManager::setConstructor(SCREEN_DATA_WARNING, saved[SCREEN_DATA_WARNING]);
        std::filesystem::remove_all(root); // a device the client was never installed on
        // Beside the root, not in it, so the device stays empty; TearDown therefore removes it
        // separately.
        script = std::filesystem::temp_directory_path() / ("zorvetta-walk-" + std::to_string(::getpid()) + ".txt");
    }
    void TearDown() override
    {
        std::filesystem::remove(script);
        ProgramFixture::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // run reads it.
    void write(const std::string& text) { std::ofstream(script) << text; }
    std::filesystem::path script;
};

// A fresh device is installed for its first run, and the walk's keys reach the screens: the
// data warning's box is ticked, and its "Exit" ends the run without storing the choice.
TEST_F(ScriptedRun, AWalkDrivesAFreshDevicesFirstRun)
{
    write("wait 200\nkey ENTER\nwait 100\nkey F1\n");
    int code = runZorvetta({"--headless", "--root", root.string(), "--input", script.string()});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(storedSetting("FTR"), "1");
    // storedSetting returns "<no settings>" when the store cannot be opened, so an empty answer
    // also shows that it could.
    EXPECT_EQ(storedSetting("NoDataWarningAtStartup"), "");
}

TEST_F(ScriptedRun, ABadScriptEndsTheRunBeforeItStarts)
{
    write("wait 200\nkey HOME\n");
    EXPECT_EQ(runZorvetta({"--headless", "--root", root.string(), "--input", script.string()}), 2);
    // SetUp removed the root, so a registry file here could only come from this run: the script is
    // refused before anything is installed.
    EXPECT_FALSE(std::filesystem::exists(root / "registry.db"));
}

} // namespace
