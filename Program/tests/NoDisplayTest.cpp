/*
 * Checks that a desktop run without a usable display ends with code 2 and leaves no main window,
 * task bar or entered screen. The fixture removes the display variables before the test and
 * afterwards sets again those that had a value.
 */
#include "Program.h"
#include "ProgramFixture.h"

#include "plat/TaskBar.h"
#include "plat/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using program_testing::ProgramFixture;

namespace {

// A desktop run on a machine whose environment names no display, or whose named video driver
// cannot be opened: a clear refusal with code 2 and nothing made.
class NoDisplay : public ProgramFixture {
protected:
    static constexpr const char* NAMES[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};

    void SetUp() override
    {
        ProgramFixture::SetUp();
        for (size_t i = 0; i < std::size(NAMES); ++i) {
            // Copied into a string first, because unsetenv may invalidate the pointer from getenv.
            if (const char* v = std::getenv(NAMES[i]))
                saved_[i] = v;
            unsetenv(NAMES[i]);
        }
    }
    void TearDown() override
    {
        for (size_t i = 0; i < std::size(NAMES); ++i)
            if (saved_[i])
                setenv(NAMES[i], saved_[i]->c_str(), 1);
        ProgramFixture::TearDown();
    }

    // Empty means the variable was not set, which is not the same as set to an empty text.
    std::optional<std::string> saved_[std::size(NAMES)];
};

TEST_F(NoDisplay, TheDesktopRunIsRefusedBeforeAnythingIsMade)
{
    struct Case {
        const char* driver; // SDL_VIDEODRIVER, or none
    };
    // The case without a driver must come first, since nothing in the loop clears the variable the
    // second one sets.
    for (Case c : {Case{nullptr}, Case{"no-such-video-driver"}}) {
        if (c.driver)
            setenv("SDL_VIDEODRIVER", c.driver, 1);
        ::testing::internal::CaptureStderr();
        int code = runZorvetta({"--root", root.string()});
        std::string error = ::testing::internal::GetCapturedStderr();
        // runZorvetta can refuse at displayAvailable or at startPresentation; both give this code
        // and text.
        EXPECT_EQ(code, 2);
        EXPECT_NE(error.find("zorvetta: no display found; run with --headless"), std::string::npos) << error;
        EXPECT_EQ(plat::findWindow("Zorvetta", ""), nullptr);
        EXPECT_EQ(plat::findWindow(plat::TASK_BAR_CLASS, ""), nullptr);
        EXPECT_TRUE(program_testing::entered.empty());
    }
}

} // namespace
