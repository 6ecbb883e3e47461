/*
 * Checks how plat::FileSystem turns device paths into host paths, picks its default root and
 * clears stale temporary files. The root is set through a static call and so is shared by the
 * whole process, which is why each test that depends on it sets its own first. The mapping cases
 * only compare paths, while the temporaries test builds a real tree, sweeps it once and then looks
 * at what is left.
 */
#include "plat/FileSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Without an expected value, map must refuse the device path.
struct MapCase {
    std::string device;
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
    // Stops here on an empty result, since the next line dereferences it.
    ASSERT_TRUE(mapped.has_value()) << c.device;
    EXPECT_EQ(*mapped, std::filesystem::path("/tmp/devroot") / *c.expected);
}

// Empty and "." components drop out, so \a\\.\b becomes a/b. The NUL case passes its length
// because a plain literal would end at "a", an acceptable path.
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
    // Removed so that the second expectation rests on XDG_DATA_HOME, which gets /zorvetta
    // appended.
    unsetenv("ZORVETTA_ROOT");
    setenv("XDG_DATA_HOME", "/home/u/.data", 1);
    EXPECT_EQ(plat::FileSystem::defaultRoot(), "/home/u/.data/zorvetta");
}

} // namespace

namespace {

// The id of a process that has ended and been reaped.
pid_t goneProcess()
{
    const pid_t child = ::fork();
    // _exit skips the exit handlers and stdio buffers inherited from the test process.
    if (child == 0)
        ::_exit(0);
    // Until it is reaped, an ended child still holds its process id.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// The temporary files that a killed writer leaves beside the files it replaces whole: a start
// removes those of processes that are gone and keeps everything else.
TEST(FileSystemTemporaries, ThoseOfProcessesThatAreGoneAreRemoved)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("zorvetta-temporaries-" + std::to_string(::getpid()));
    const fs::path outside = root.string() + "-outside";
    fs::remove_all(root);
    fs::remove_all(outside);
    plat::FileSystem::setRoot(root);
    const std::string gone = std::to_string(goneProcess());
    const std::string self = std::to_string(::getpid());
    struct Case {
        std::string path; // under the root
        bool kept;
    };
    // Only .tmp, a process id, a dash and a number make a candidate. 99999999999 does not fit a
    // 32-bit process id.
    const Case cases[] = {
        {"Program Files/Zorvetta/cache/lineups/l7.tmp" + gone + "-0", false},
        {"Program Files/Zorvetta/cache/channels/42/c42.tmp" + gone + "-17", false},
        {"Program Files/Zorvetta/Zorvetta.skn.tmp" + gone + "-3", false},
        {"Program Files/Zorvetta/cache/lineups/l7.tmp" + self + "-1", true}, // this live process
        {"Program Files/Zorvetta/cache/lineups/l8.tmp1-0", true},            // another live one
        {"Program Files/Zorvetta/cache/lineups/l7", true},
        {"Program Files/Zorvetta/cache/lineups/l9.tmp", true},
        {"Program Files/Zorvetta/cache/lineups/l9.tmp" + gone, true},
        {"Program Files/Zorvetta/cache/lineups/l9.tmp" + gone + "-", true},
        {"Program Files/Zorvetta/cache/lineups/l9.tmpx-0", true},
        {"Program Files/Zorvetta/cache/lineups/l9.tmp0-0", true},
        {"Program Files/Zorvetta/cache/lineups/l9.tmp99999999999-0", true},
    };
    for (const Case& c : cases) {
        fs::create_directories((root / c.path).parent_path());
        std::ofstream(root / c.path) << "bytes";
    }
    // Links are not followed out of the root, nor deleted.
    fs::create_directories(outside);
    // The name matches a stale temporary, so only its place behind a link protects it.
    std::ofstream(outside / ("x.tmp" + gone + "-0")) << "not the client's";
    fs::create_directory_symlink(outside, root / "linked");
    fs::create_symlink(outside / ("x.tmp" + gone + "-0"), root / ("link.tmp" + gone + "-0"));

    // The three cases marked false; following or deleting a link would raise the count.
    EXPECT_EQ(plat::FileSystem::removeStaleTemporaries(), 3u);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(root / c.path), c.kept) << c.path;
    EXPECT_TRUE(fs::exists(outside / ("x.tmp" + gone + "-0")));
    // is_symlink looks at the link itself, where exists would follow it.
    EXPECT_TRUE(fs::is_symlink(root / ("link.tmp" + gone + "-0")));
    fs::remove_all(root);
    // remove_all does not follow links, so this directory needs its own removal.
    fs::remove_all(outside);
}

} // namespace
