/*
 * Checks how plat::displayAvailable answers for different settings of three environment variables.
 * The fixture saves the machine's values before a test and restores them afterwards, while the
 * test overwrites all three for each row of its table.
 */
#include "plat/Presentation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets the variables that tell of a display for one case and puts the machine's back after.
class DisplayEnvironment : public ::testing::Test {
protected:
    static constexpr const char* NAMES[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};

    void SetUp() override
    {
        // The value is copied into a string because the pointer from getenv may not survive a
        // later setenv. A variable that is not set leaves its slot empty.
        for (size_t i = 0; i < std::size(NAMES); ++i)
            if (const char* v = std::getenv(NAMES[i]))
                saved_[i] = v;
    }
    void TearDown() override
    {
        for (size_t i = 0; i < std::size(NAMES); ++i)
            set(NAMES[i], saved_[i]);
    }
    // An empty optional removes the variable, while an empty string sets it to nothing, so
    // restoring keeps the two states apart.
    static void set(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    // Runs parallel to NAMES: the same index means the same variable.
    std::optional<std::string> saved_[std::size(NAMES)];
};

TEST_F(DisplayEnvironment, ADisplayIsThereOnlyWhenTheEnvironmentNamesOne)
{
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
        bool available;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"", "", "", false}, // set but empty names nothing
        {":0", nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, true},
        {nullptr, nullptr, "dummy", true}, // a video driver chosen on purpose
    };
    for (const Case& c : cases) {
        // Carries a null over as no value, so that the row unsets the variable and nothing from
        // the machine or the row before shows through.
        auto value = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
        set("DISPLAY", value(c.display));
        set("WAYLAND_DISPLAY", value(c.wayland));
        set("SDL_VIDEODRIVER", value(c.driver));
        EXPECT_EQ(plat::displayAvailable(), c.available)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.driver ? c.driver : "-");
    }
}

} // namespace
