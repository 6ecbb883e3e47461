/*
 * Tests address filtering, scripted playback, the wait cursor and the fallback from a real engine
 * that cannot start. Both fixtures create a host window under main_ for the players, and a Heard
 * object turns player callbacks into strings that a test can compare in order. Scripted steps are
 * tied to an address before it is opened and come due as the test advances the fixture's clock.
 */
#include "KernelFixture.h"

#include "plat/Cursor.h"
#include "plat/MediaPlayer.h"
#include "plat/Presentation.h"
#include "plat/SimulatedMedia.h"

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using plat::MediaStep;

// Keeps one string per callback, so both order and count can be checked: buffering(true) adds
// "start" and playStateChange(3) adds "state 3".
struct Heard final : plat::MediaEvents {
    std::vector<std::string> events;
    void buffering(bool start) override { events.push_back(start ? "start" : "end"); }
    void playStateChange(int state) override { events.push_back("state " + std::to_string(state)); }
};

class MediaPlayerTest : public KernelFixture {
protected:
    // The simulated engine is reset and selected before the player is created, because creation
    // uses the engine selected at that moment. The host's 240 by 180 size is what the video window
    // test expects.
    void SetUp() override
    {
        KernelFixture::SetUp();
        plat::SimulatedMedia::reset();
        ASSERT_TRUE(plat::selectMediaEngine(plat::MediaEngine::Simulated));
        host_ = plat::createWindow(0, "Recorder", "", plat::WS_CHILD | plat::WS_VISIBLE, 0, 26, 240, 180, main_, nullptr);
        player_ = plat::MediaPlayer::create(host_, &heard_);
        ASSERT_NE(player_, nullptr);
    }
    // Releases the player before the base fixture is torn down. Left to its destructor, player_
    // would go only after TearDown had finished.
    void TearDown() override
    {
        player_.reset();
        KernelFixture::TearDown();
    }

    plat::HWND host_ = nullptr;
    // The player receives this object's address, so it is declared before player_ and destroyed
    // after it.
    Heard heard_;
    std::unique_ptr<plat::MediaPlayer> player_;
};

TEST(MediaAddress, OnlyStreamsArePlayable)
{
    // The scheme matches in any letter case but must match whole, so "rtspx" fails. Something must
    // follow the slashes, and a leading space is not trimmed.
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1/clip.ogv", true}, {"HTTPS://host/x", true}, {"rtsp://host:8554/live/news", true},
        {"file:///etc/passwd", false},       {"ftp://host/x", false},  {"http://", false},
        {"", false},                         {"rtspx://host", false},  {" http://host", false},
    };
    for (auto [url, playable] : cases)
        EXPECT_EQ(plat::isPlayableAddress(url), playable) << url;
}

TEST_F(MediaPlayerTest, TheVideoWindowIsTheFirstChildOfTheHostAndCoversIt)
{
    plat::HWND video = player_->videoWindow();
    EXPECT_EQ(plat::firstChild(host_), video);
    plat::WindowRect area = plat::windowRect(video);
    // Differences are compared, so the check holds wherever the host is placed.
    EXPECT_EQ(area.right - area.left, 240);
    EXPECT_EQ(area.bottom - area.top, 180);
}

TEST_F(MediaPlayerTest, ATimelineRunsOnTheClockAndAStopDropsTheRest)
{
    plat::SimulatedMedia::script("rtsp://h/a", {MediaStep::buffering(100, true), MediaStep::progress(200, 40),
                                                MediaStep::buffering(300, false), MediaStep::ended(900)});
    ASSERT_TRUE(player_->open("rtsp://h/a"));
    // At 250 the steps at 100 and 200 have run, giving progress 40, and the one at 300 is pending.
    // Another 100 reaches 350 and delivers "end". Progress itself adds nothing to the heard
    // events.
    time->advance(250);
    EXPECT_EQ(player_->bufferingProgress(), 40);
    time->advance(100);
    EXPECT_EQ(heard_.events, (std::vector<std::string>{"start", "end"}));
    player_->stop();
    EXPECT_EQ(player_->url(), "");
    // This moves the clock to 1350, past the step at 900, so a timeline that survived the stop
    // would show up as a third event.
    time->advance(1000);
    EXPECT_EQ(heard_.events.size(), 2u); // no end of media from the stopped stream
}

TEST_F(MediaPlayerTest, RefusedAddressesAreNeverOpenedAndSettingsReadBackAsSet)
{
    EXPECT_FALSE(player_->open("file:///tmp/x"));
    // An empty list shows that the address was refused before it reached the engine.
    EXPECT_TRUE(plat::SimulatedMedia::opened().empty());
    // Volume is clamped to 0..100 when set: -5 reads back as 0 and 140 as 100.
    for (auto [set, read] : {std::pair{33, 33}, {-5, 0}, {140, 100}}) {
        player_->setVolume(set);
        EXPECT_EQ(player_->volume(), read);
    }
    player_->setMaxBandwidth(-1);
    EXPECT_EQ(player_->maxBandwidth(), 0);
}

TEST_F(MediaPlayerTest, TheWaitCursorIsDrawnInTheMiddleOfTheFrameOnlyWhileShown)
{
    const int cx = plat::Display::width() / 2;
    const int cy = plat::Display::height() / 2;
    // Samples the left edge of the centred cursor square at mid-height. The same pixel is read
    // before, during and after showing.
    uint32_t before = plat::composeFrame().row(cy)[cx - plat::WAIT_CURSOR_SIDE / 2];
    plat::setCursor(plat::Cursor::Wait);
    EXPECT_FALSE(plat::cursorVisible()); // the count starts hidden
    // The return value is the new show count: -1 becomes 0, which is visible, and hiding takes it
    // back to -1. Choosing a shape does not change the count.
    EXPECT_EQ(plat::showCursor(true), 0);
    EXPECT_TRUE(plat::cursorVisible());
    EXPECT_NE(plat::composeFrame().row(cy)[cx - plat::WAIT_CURSOR_SIDE / 2], before);
    EXPECT_EQ(plat::showCursor(false), -1);
    EXPECT_EQ(plat::composeFrame().row(cy)[cx - plat::WAIT_CURSOR_SIDE / 2], before);
}

// A real engine preferred on a machine where GStreamer finds no plug-ins: nothing is said when it
// is chosen, the first player made says why once and plays the simulated engine, and so do the
// players after it, silently. Each test runs in a process of its own, so GStreamer starts here.
class PreferredRealEngineTest : public KernelFixture {
protected:
    void SetUp() override
    {
        KernelFixture::SetUp();
        // The process id keeps parallel test processes apart. The empty plug-in folder and private
        // registry must be in the environment before GStreamer starts, or it could find the
        // machine's own plug-ins.
        folder_ = std::filesystem::temp_directory_path() / ("zorvetta-no-plugins-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_ / "plugins");
        ::setenv("GST_PLUGIN_SYSTEM_PATH_1_0", (folder_ / "plugins").c_str(), 1);
        ::setenv("GST_PLUGIN_PATH_1_0", (folder_ / "plugins").c_str(), 1);
        ::setenv("GST_REGISTRY_1_0", (folder_ / "registry.bin").c_str(), 1);
        ::setenv("GST_REGISTRY_FORK", "no", 1);
        host_ = plat::createWindow(0, "Recorder", "", plat::WS_CHILD | plat::WS_VISIBLE, 0, 26, 240, 180, main_, nullptr);
    }
    void TearDown() override
    {
        KernelFixture::TearDown();
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_;
    plat::HWND host_ = nullptr;
};

TEST_F(PreferredRealEngineTest, ThatCannotStartFallsBackAtTheFirstPlayerAndSaysSoOnce)
{
    std::vector<std::string> said;
    // The callback holds said by reference and runs later, inside create, so said must still be
    // alive then.
    plat::preferRealMediaEngine([&](const std::string& why) { said.push_back(why); });
    EXPECT_TRUE(said.empty()) << "checked when chosen";
    EXPECT_EQ(plat::mediaEngine(), plat::MediaEngine::Real);

    Heard heard;
    std::unique_ptr<plat::MediaPlayer> first = plat::MediaPlayer::create(host_, &heard);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(said.size(), 1u);
    // playbin is a GStreamer element supplied by a plug-in, so the empty folder leaves it missing
    // and the reason names it.
    EXPECT_NE(said[0].find("playbin"), std::string::npos) << said[0];
    // The fallback changes the selected engine itself, not just this player, so the second create
    // has no failure to report.
    EXPECT_EQ(plat::mediaEngine(), plat::MediaEngine::Simulated);
    plat::SimulatedMedia::reset();
    EXPECT_TRUE(first->open("http://127.0.0.1/clip.ogv"));
    first.reset();

    std::unique_ptr<plat::MediaPlayer> second = plat::MediaPlayer::create(host_, &heard);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(said.size(), 1u);
}

} // namespace
