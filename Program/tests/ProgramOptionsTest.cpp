/*
 * Feeds argument lists to ProgramOptions::parse and judges the returned value by ok(), its error
 * text and its options. One test covers lists that are accepted, with the defaults left when an
 * option is absent; the other covers lists that must be refused with a telling message. Nothing is
 * started and no state is shared, so the tests can run in any order.
 */
#include "ProgramOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ProgramOptionsTest, AcceptedArguments)
{
    ProgramOptions::Parsed none = ProgramOptions::parse({});
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.options.help);
    EXPECT_FALSE(none.options.headless);
    EXPECT_EQ(none.options.width, 240);
    EXPECT_EQ(none.options.height, 320);
    EXPECT_TRUE(none.options.realMedia);
    EXPECT_FALSE(ProgramOptions::parse({"--media", "simulated"}).options.realMedia);
    EXPECT_TRUE(ProgramOptions::parse({"--media", "real"}).options.realMedia);

    // --frames passes here because --headless is in the same list. The size swaps the default 240
    // and 320, so mixed-up sides would show.
    ProgramOptions::Parsed all =
        ProgramOptions::parse({"--root", "/tmp/r", "--size", "320x240", "--headless", "--frames", "out", "--help"});
    ASSERT_TRUE(all.ok()) << all.error;
    EXPECT_EQ(all.options.root, "/tmp/r");
    EXPECT_EQ(all.options.width, 320);
    EXPECT_EQ(all.options.height, 240);
    EXPECT_TRUE(all.options.headless);
    EXPECT_EQ(all.options.framesDir, "out");
    EXPECT_TRUE(all.options.help);

    for (const char* size : {"240x320", "240x240", "320x240", "320x320"})
        EXPECT_TRUE(ProgramOptions::parse({"--size", size}).ok()) << size;
    EXPECT_NE(ProgramOptions::usage().find("--frames DIR"), std::string::npos);
}

TEST(ProgramOptionsTest, RefusedArguments)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* errorContains;
    };
    // A size must match whole: a missing half, a third number, a sign or a space refuses it. An
    // empty --root value counts as a missing one.
    const Case cases[] = {
        {{"--size", "800x480"}, "unsupported display size '800x480'"},
        {{"--size", "240x"}, "unsupported display size"},
        {{"--size", "x320"}, "unsupported display size"},
        {{"--size", "240x320x1"}, "unsupported display size"},
        {{"--size", "-240x320"}, "unsupported display size"},
        {{"--size", "240 x320"}, "unsupported display size"},
        {{"--size"}, "--size needs a size"},
        {{"--root"}, "--root needs a directory"},
        {{"--root", ""}, "--root needs a directory"},
        {{"--frames", "out"}, "--frames needs --headless"},
        {{"--headless", "--frames"}, "--frames needs a directory"},
        {{"--media", "fake"}, "unknown media engine 'fake'"},
        {{"--media"}, "--media needs an engine"},
        {{"--verbose"}, "unknown argument '--verbose'"},
        {{"extra"}, "unknown argument 'extra'"},
    };
    for (const Case& c : cases) {
        ProgramOptions::Parsed parsed = ProgramOptions::parse(c.arguments);
        EXPECT_FALSE(parsed.ok());
        // A substring match, so a case may give just the telling part of its message.
        EXPECT_NE(parsed.error.find(c.errorContains), std::string::npos) << parsed.error;
    }
}

} // namespace
