// The player on the real media engine against the test service's clips and live channels.
#include "../Player/tests/PlayerFixture.h"

#include "MediaServer.h"

#include "plat/Presentation.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

namespace {

// One media server for all tests of the process; the clips are made once under the build tree.
kelosvc::MediaServer& media()
{
    static kelosvc::MediaServer server;
    static bool started = [] {
        std::string error;
        bool ok = server.start(std::filesystem::path(ZORVETTA_BINARY_DIR) / "test-media", {{"news"}, {"welcome.ogv"}}, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }();
    (void)started;
    return server;
}

// Switches the process to the real engine for one test. If that engine cannot be selected, the
// assertion in SetUp() keeps the test body from running.
struct RealMedia : PlayerFixture {
    void SetUp() override
    {
        PlayerFixture::SetUp();
        std::string why;
        ASSERT_TRUE(plat::selectMediaEngine(plat::MediaEngine::Real, &why)) << why;
        media();
    }
    void TearDown() override
    {
        // The base tears down first, so that the player goes while the engine it was made on is
        // still selected.
        PlayerFixture::TearDown();
        (void)plat::selectMediaEngine(plat::MediaEngine::Simulated);
    }

    // Runs the loop in real time, the virtual clock moving along, until done() or the time is up.
    template <typename Done>
    bool runUntil(Done done, std::chrono::milliseconds limit)
    {
        // The limit is real time. Each round sleeps 10 ms and moves the virtual clock by 10, so
        // the client's timers run at about the pace of the media. The condition is tested before
        // the deadline, so one that already holds succeeds at once.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            advance(10);
        }
        return true;
    }
    bool posted100() const
    {
        // Looks at the latest value only. The emptiness check has to come first, since back() on
        // an empty vector is undefined.
        std::vector<intptr_t> all = progress();
        return !all.empty() && all.back() == 100;
    }

    // Distinct colours and the share of non-black pixels in the video rectangle of the frame.
    struct Look {
        size_t colours = 0;
        double lit = 0;
    };
    static Look look(const plat::Surface& frame, plat::WindowRect video)
    {
        std::set<uint32_t> colours;
        size_t lit = 0;
        size_t all = 0;
        // Right and bottom are exclusive, and the rectangle is used directly as frame coordinates,
        // so it has to lie within the frame.
        for (int y = video.top; y < video.bottom; ++y)
            for (int x = video.left; x < video.right; ++x) {
                uint32_t pixel = frame.row(y)[x] & 0xFFFFFFu;
                // Drops the low four bits of each colour byte so that coding noise does not pass
                // for new colours: 0x123456 and 0x1F3F5F both count as 0x103050. Whether a pixel
                // is lit is judged on the full value.
                colours.insert(pixel & 0xF0F0F0u);
                lit += pixel != 0 ? 1 : 0;
                ++all;
            }
        // An empty rectangle gives a share of 0 instead of a division by zero, and so fails the
        // brightness check.
        return {colours.size(), all ? static_cast<double>(lit) / static_cast<double>(all) : 0};
    }
    void expectTestPattern(const std::string& picture)
    {
        std::filesystem::create_directories(std::filesystem::path(ZORVETTA_BINARY_DIR) / "pictures");
        // The picture is written before the checks, so it is there to look at when they fail. An
        // empty return string means success.
        EXPECT_EQ(plat::writeFrame(std::string(ZORVETTA_BINARY_DIR) + "/pictures/" + picture), "");
        Look seen = look(plat::composeFrame(), plat::windowRect(PlayerEngine::instance()->getVideoWindow()));
        EXPECT_GE(seen.colours, 6u) << "the colour bars";
        EXPECT_GT(seen.lit, 0.6) << "not black";
    }
};

TEST_F(RealMedia, AnHttpClipPlaysToItsEndWithItsPicturesInTheVideoRectangle)
{
    Player* p = makePlayer();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->play(media().clipsBase() + "/clips/welcome.ogv"));
    ASSERT_TRUE(runUntil([&] { return posted100(); }, std::chrono::seconds(15)));
    EXPECT_TRUE(PlayerEngine::instance()->isPlayedOk());
    // Mid-clip: a second into the three.
    uint64_t before = PlayerEngine::instance()->mediaPlayer()->framesDrawn();
    // Ten further frames show that the clip is moving before its picture is judged, so a single
    // opening frame is not enough.
    ASSERT_TRUE(runUntil([&] { return PlayerEngine::instance()->mediaPlayer()->framesDrawn() >= before + 10; },
                         std::chrono::seconds(10)));
    expectTestPattern("player-real-clip.png");
    ASSERT_TRUE(runUntil([&] { return receivedCount(EVENT_MEDIA_ENDED) > 0; }, std::chrono::seconds(15)));
    EXPECT_GE(PlayerEngine::instance()->mediaPlayer()->framesDrawn(), 20u);
    EXPECT_TRUE(alerts->records().empty());
}

TEST_F(RealMedia, ALiveChannelOverRtspOpensAndReachesOneHundred)
{
    Player* p = makePlayer();
    ASSERT_TRUE(p->play(media().liveBase() + "/live/news"));
    ASSERT_TRUE(runUntil([&] { return posted100(); }, std::chrono::seconds(20)));
    EXPECT_EQ(Player::getProgress(), 100);
    EXPECT_TRUE(PlayerEngine::instance()->isPlayedOk());
    uint64_t before = PlayerEngine::instance()->mediaPlayer()->framesDrawn();
    // A live channel is not expected to end, so the test looks for five further frames and then
    // stops the player itself.
    ASSERT_TRUE(runUntil([&] { return PlayerEngine::instance()->mediaPlayer()->framesDrawn() >= before + 5; },
                         std::chrono::seconds(10)));
    expectTestPattern("player-real-live.png");
    EXPECT_TRUE(p->stop());
}

TEST_F(RealMedia, AnAddressThatDoesNotExistEndsByTheTimeOut)
{
    Player* p = makePlayer();
    ASSERT_TRUE(p->play(media().clipsBase() + "/clips/missing.ogv"));
    // 31 virtual seconds pass in about 0.6 s of real time (31 times 20 ms), enough to go past the
    // time-out.
    for (int second = 0; second < 31; ++second) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // GStreamer finds the error meanwhile
        advance(1000);
    }
    ASSERT_EQ(alerts->records().size(), 1u);
    EXPECT_EQ(alerts->records()[0].text, "This channel is currently unavailable (7000)");
    EXPECT_EQ(receivedCount(EVENT_BACK), 1);
    EXPECT_EQ(progress().size(), 30u);
}

TEST_F(RealMedia, TheVolumeReadBackIsTheOneSetAndSurvivesARestart)
{
    Player* p = makePlayer();
    EXPECT_FALSE(p->isMute());
    p->decreaseVolume();
    p->decreaseVolume();
    p->increaseVolume();
    // Two steps down and one up leave the volume one step below where it began.
    EXPECT_EQ(p->getVolume(), 40);
    // The player goes first, then the shared player state, then the properties. With all of them
    // dropped, the 40 read after the restart can only come from what was stored.
    player.reset();
    Player::cleanup();
    PropertyManager::cleanup();
    restart();
    ASSERT_TRUE(PropertyManager::init());
    p = makePlayer();
    EXPECT_EQ(p->getVolume(), 40);
    EXPECT_FALSE(p->isMute());
}

} // namespace
