// The zorvetta program driven by a script of keys, as a user tries it with `--input`, against the
// test service on its default fixtures with its media: a channel of the generated "All Channels"
// line-up, an on-demand clip and the Movie Pack's preview play the service's test pattern, and a
// purchase that the service is told to refuse (the README's fault command) shows the refusal.
#include "ClientProcess.h"
#include "InstalledDevice.h"
#include "TestPattern.h"

#include "MediaServer.h"
#include "Service.h"

#include "plat/Png.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// From the main menu (not the first run, no data warning): the "Premium" bookmark opens the
// guide's top folder showing "Premium", from where the arrows count from the folder's first row,
// so three downs reach "All Channels"; its first channel plays. Back to the main menu and the
// "Entertainment" bookmark: its clip "Comedy Clips" plays to its end (the first select may only
// ask for the clip's details). Back again and the "Premium" bookmark: "Cinema One" opens its
// purchase screen, "Preview" plays the preview clip to its end, then "Subscribe".
constexpr const char* script = R"(# the guide's top folder, and "All Channels" in it
wait 4000
key DOWN
wait 300
key DOWN
wait 300
key DOWN
wait 300
key ENTER
wait 3000
key DOWN
wait 600
key DOWN
wait 600
key DOWN
wait 600
key ENTER
wait 3000
key ENTER
# the generated channel plays; back to the main menu
wait 6000
key F1
wait 2000
key F1
wait 2000
key F1
wait 2000
# the clip in "Entertainment"
key UP
wait 600
key ENTER
wait 3000
key ENTER
wait 3000
key DOWN
wait 600
key DOWN
wait 600
key ENTER
wait 1500
key ENTER
# it plays to its end and the guide comes back; back to the main menu and into "Premium"
wait 7000
key F1
wait 2000
key F1
wait 2000
key DOWN
wait 600
key ENTER
wait 3000
key ENTER
wait 3000
key ENTER
# the purchase screen: the preview, which plays to its end, then the purchase
wait 3000
key LEFT
wait 600
key ENTER
wait 7000
key RIGHT
wait 600
key ENTER
wait 3000
)";

// The video of the streaming screen at 240x320, above its activity zone, and the zone's line
// with the channel's name.
constexpr plat::WindowRect videoArea{0, 30, 240, 170};
constexpr plat::WindowRect nameArea{60, 210, 230, 226};

struct ScriptedRun : ::testing::Test {
    void SetUp() override
    {
        base = fs::path(ZORVETTA_BINARY_DIR) / ("scripted-run-" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base);
        kelosvc::Options options;
        options.fixtures = fs::path(KELO_SERVICE_FIXTURES) / "default";
        options.mediaDir = fs::path(ZORVETTA_BINARY_DIR) / "test-media";
        service = std::make_unique<kelosvc::Service>(options);
        std::string error;
        ASSERT_TRUE(service->start(error)) << error;
        ASSERT_TRUE(InstalledDevice::install(base / "root", service->hostAndPort(),
                                             {{"FTR", "0"}, {"NoDataWarningAtStartup", "1"}}, base / "scratch.db"));
        std::ofstream(base / "script.txt") << script;
    }
    void TearDown() override
    {
        client.kill();
        service.reset();
        fs::remove_all(base);
    }

    // The frames that show the test pattern in the video, grouped by what the activity zone
    // names under it (the channel's name), in the order the groups began; groups of at least
    // `least` frames: the file of each group's middle frame.
    std::vector<fs::path> playedStreams(size_t least) const
    {
        std::vector<std::pair<std::string, std::vector<fs::path>>> groups;
        for (const fs::path& file : client.frameFiles()) {
            std::optional<plat::Surface> frame = ClientProcess::readFrame(file);
            if (!frame || !testPattern(*frame, videoArea))
                continue;
            std::string name;
            for (int y = nameArea.top; y < nameArea.bottom; ++y)
                name.append(reinterpret_cast<const char*>(frame->row(y) + nameArea.left),
                            sizeof(uint32_t) * static_cast<size_t>(nameArea.right - nameArea.left));
            auto group = std::find_if(groups.begin(), groups.end(), [&name](const auto& g) { return g.first == name; });
            if (group == groups.end())
                group = groups.insert(groups.end(), {name, {}});
            group->second.push_back(file);
        }
        std::vector<fs::path> middles;
        for (const auto& [name, files] : groups)
            if (files.size() >= least)
                middles.push_back(files[files.size() / 2]);
        return middles;
    }
    // Keeps a frame under the build tree's pictures of this test, for people to look at.
    static void keep(const fs::path& frame, const std::string& name)
    {
        const fs::path dir = fs::path(ZORVETTA_BINARY_DIR) / "test-frames" / "scripted-run";
        fs::create_directories(dir);
        fs::copy_file(frame, dir / (name + ".png"), fs::copy_options::overwrite_existing);
    }

    fs::path base;
    std::unique_ptr<kelosvc::Service> service;
    ClientProcess client;
};

TEST_F(ScriptedRun, PlaysAGeneratedChannelAClipAndThePreviewAndShowsTheRefusedPurchase)
{
    std::string error;
    ASSERT_TRUE(service->command("exception subscribeRequest 701", error)) << error;
    ASSERT_TRUE(client.start({"--root", (base / "root").string(), "--input", (base / "script.txt").string()}, {},
                             base / "frames", base / "client.log"));
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    auto refused = [this] {
        for (const kelosvc::Received& r : service->received())
            if (std::find(r.elements.begin(), r.elements.end(), "subscribeRequest") != r.elements.end())
                return true;
        return false;
    };
    while (!refused() && client.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    std::this_thread::sleep_for(3s); // the refusal on the screen
    ASSERT_TRUE(client.running()) << "the client ended early";
    client.kill();

    const std::vector<std::string> served = service->media()->served();
    for (const char* path : {"/live/generated-240", "/clips/JBVoD/comedy.ogv", "/clips/preview.ogv"})
        EXPECT_NE(std::find(served.begin(), served.end(), path), served.end())
            << path << " was not played: " << ::testing::PrintToString(served);
    const std::vector<fs::path> runs = playedStreams(5);
    ASSERT_EQ(runs.size(), 3u) << "the test pattern under three channels' names";
    keep(runs[0], "generated-channel");
    keep(runs[1], "clip");
    keep(runs[2], "preview");

    ASSERT_TRUE(refused()) << "no purchase reached the service";
    for (const kelosvc::Received& r : service->received()) {
        if (std::find(r.elements.begin(), r.elements.end(), "subscribeRequest") != r.elements.end()) {
            EXPECT_EQ(r.faults, std::vector<std::string>{"exception subscribeRequest 701"});
        }
    }
    EXPECT_EQ(service->subscriptions("U1"), std::vector<std::string>{}) << "the purchase was refused";
    const std::vector<fs::path> frames = client.frameFiles();
    ASSERT_FALSE(frames.empty());
    keep(frames.back(), "refused-purchase");
}

} // namespace
