/*
 * Checks how device paths are turned into host paths below a root directory, and where the default
 * root comes from.
 */
#include "plat/FileSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MapCase {
    std::string device;
    // No value means that the path must be refused.
    std::optional<std::string> expected; // relative to the root
};

class FileSystemMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(FileSystemMap, MapsUnderTheRootOrRefuses)
{
    plat::FileSystem::setRoot("/tmp/devroot");
    const auto& c = GetParam();
    auto mapped = plat::FileSystem::map(c.device);
    if (!c.expected) {
        EXPECT_FALSE(mapped.has_value()) << c.device;
        return;
    }
    ASSERT_TRUE(mapped.has_value()) << c.device;
    // The expected part has to be relative, since joining an absolute path would replace the root.
    EXPECT_EQ(*mapped, std::filesystem::path("/tmp/devroot") / *c.expected);
}

// Both kinds of slash separate names, and empty or "." parts drop out. Refused are paths that
// climb above the root, contain a null character or name nothing. The explicit length of 3 keeps
// the null inside the string.
INSTANTIATE_TEST_SUITE_P(Paths, FileSystemMap, ::testing::Values(
    MapCase{"\\Program Files\\Zorvetta\\cache\\menu.txt", "Program Files/Zorvetta/cache/menu.txt"},
    MapCase{"/Program Files/Zorvetta/Zorvetta.skn", "Program Files/Zorvetta/Zorvetta.skn"},
    MapCase{"\\a\\\\.\\b", "a/b"},
    MapCase{"\\Program Files\\..\\..\\etc\\passwd", std::nullopt},
    MapCase{"..", std::nullopt},
    MapCase{std::string("a\0b", 3), std::nullopt},
    MapCase{"", std::nullopt},
    MapCase{"\\", std::nullopt}));

TEST(FileSystemRoot, DefaultRootFollowsTheEnvironment)
{
    setenv("ZORVETTA_ROOT", "/srv/zr", 1);
    EXPECT_EQ(plat::FileSystem::defaultRoot(), "/srv/zr");
    // Removed so that the next check gets its root from XDG_DATA_HOME, where a zorvetta directory
    // is added; ZORVETTA_ROOT is used as it stands.
    unsetenv("ZORVETTA_ROOT");
    setenv("XDG_DATA_HOME", "/home/u/.data", 1);
    EXPECT_EQ(plat::FileSystem::defaultRoot(), "/home/u/.data/zorvetta");
}

} // namespace
