// A run on the real media engine keeps its files under the device root: GLib's settings, which
// the media libraries read, stay in memory, so nothing of them is written under the home folder.
// GStreamer's own cache of its plugins is the one file it keeps there.
#include "ClientProcess.h"
#include "InstalledDevice.h"

#include "MediaServer.h"
#include "Service.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every file under dir, but GStreamer's plugin cache.
std::vector<std::string> filesUnder(const fs::path& dir)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), dir).string();
        if (it->is_regular_file() && !name.starts_with(".cache/gstreamer-1.0/"))
            files.push_back(name);
    }
    return files;
}

TEST(HomeFolder, APlayedClipWritesNothingUnderTheHomeFolder)
{
    const fs::path base = fs::path(ZORVETTA_BINARY_DIR) / "home-folder";
    fs::remove_all(base);
    fs::create_directories(base / "home");
    kelosvc::Options options;
    options.fixtures = fs::path(KELO_SERVICE_FIXTURES) / "default";
    options.mediaDir = fs::path(ZORVETTA_BINARY_DIR) / "test-media";
    kelosvc::Service service(options);
    std::string error;
    ASSERT_TRUE(service.start(error)) << error;
    ASSERT_TRUE(InstalledDevice::install(base / "root", "localhost:" + std::to_string(service.port()), {},
                                         base / "scratch.db"));
    // The first run: past the data warning, the sign-in, then the welcome clip plays over HTTP.
    std::ofstream(base / "walk.txt") << "wait 300\nkey F2\n";
    ClientProcess client;
    ASSERT_TRUE(client.start({"--root", (base / "root").string(), "--input", (base / "walk.txt").string()},
                             {"HOME=" + (base / "home").string(), "XDG_CACHE_HOME=", "XDG_CONFIG_HOME=",
                              "XDG_DATA_HOME=", "XDG_RUNTIME_DIR="},
                             base / "frames", base / "client.log"));
    // The clip's pictures in the frame: the yellow bar of its test pattern, a colour the screens
    // do not use.
    const bool played = client.waitForFrame(
        [](const plat::Surface& frame) {
            const auto yellow = std::count_if(frame.pixels.begin(), frame.pixels.end(), [](uint32_t pixel) {
                return ((pixel >> 16) & 0xFFu) > 0xC0u && ((pixel >> 8) & 0xFFu) > 0xC0u && (pixel & 0xFFu) < 0x40u;
            });
            return yellow > static_cast<long>(frame.pixels.size() / 50);
        },
        30s);
    ASSERT_TRUE(client.signal(SIGTERM));
    EXPECT_EQ(client.waitForExit(20s), std::optional<int>(0)) << "see " << (base / "client.log");
    ASSERT_TRUE(played) << "the welcome clip did not play; see " << (base / "client.log");
    EXPECT_EQ(filesUnder(base / "home"), std::vector<std::string>{});
}

} // namespace
