/*
 * Tests the media player against a simulated engine, so no network or real decoding is involved. A
 * test scripts a timeline for an address, opens it and advances the virtual clock; the player's
 * events come back through a listener that stores them as strings. The tests also cover address
 * filtering, the clamping of settings, and the wait cursor in the composed frame.
 */
#include "KernelFixture.h"

#include "plat/Cursor.h"
#include "plat/MediaPlayer.h"
#include "plat/Presentation.h"
#include "plat/SimulatedMedia.h"

#include <memory>

namespace {

using plat::MediaStep;

struct Heard final : plat::MediaEvents {
    std::vector<std::string> events;
    void buffering(bool start) override { events.push_back(start ? "start" : "end"); }
    void playStateChange(int state) override { events.push_back("state " + std::to_string(state)); }
};

class MediaPlayerTest : public KernelFixture {
protected:
    void SetUp() override
    {
        KernelFixture::SetUp();
        plat::SimulatedMedia::reset();
        // The engine is chosen before the player is created, and the reset before it drops what an
        // earlier test scripted or opened.
        ASSERT_TRUE(plat::selectMediaEngine(plat::MediaEngine::Simulated));
        host_ = plat::createWindow(0, "Recorder", "", plat::WS_CHILD | plat::WS_VISIBLE, 0, 26, 240, 180, main_, nullptr);
        player_ = plat::MediaPlayer::create(host_, &heard_);
        ASSERT_NE(player_, nullptr);
    }
    void TearDown() override
    {
        // The player goes first, while its host window and the clock still exist; the base
        // tear-down then takes those away.
        player_.reset();
        KernelFixture::TearDown();
    }

    plat::HWND host_ = nullptr;
    // Declared ahead of the player, which is given its address, so that it is also destroyed after
    // it.
    Heard heard_;
    std::unique_ptr<plat::MediaPlayer> player_;
};

TEST(MediaAddress, OnlyStreamsArePlayable)
{
    // The scheme matches in either case but must match whole, so "rtspx" fails; a host has to
    // follow, and a leading space is not trimmed.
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
    EXPECT_EQ(area.right - area.left, 240);
    EXPECT_EQ(area.bottom - area.top, 180);
}

TEST_F(MediaPlayerTest, ATimelineRunsOnTheClockAndAStopDropsTheRest)
{
    plat::SimulatedMedia::script("rtsp://h/a", {MediaStep::buffering(100, true), MediaStep::progress(200, 40),
                                                MediaStep::buffering(300, false), MediaStep::ended(900)});
    ASSERT_TRUE(player_->open("rtsp://h/a"));
    // At 250 ms the steps at 100 and 200 have run, hence progress 40. The next 100 ms pass the
    // step at 300, which adds "end". The stop comes at 350, so the end set for 900 is still
    // pending when it is dropped.
    time->advance(250);
    EXPECT_EQ(player_->bufferingProgress(), 40);
    time->advance(100);
    EXPECT_EQ(heard_.events, (std::vector<std::string>{"start", "end"}));
    player_->stop();
    EXPECT_EQ(player_->url(), "");
    time->advance(1000);
    EXPECT_EQ(heard_.events.size(), 2u); // no end of media from the stopped stream
}

TEST_F(MediaPlayerTest, RefusedAddressesAreNeverOpenedAndSettingsReadBackAsSet)
{
    EXPECT_FALSE(player_->open("file:///tmp/x"));
    EXPECT_TRUE(plat::SimulatedMedia::opened().empty());
    // Volume is clamped to 0 to 100: -5 reads back as 0 and 140 as 100. The first element spells
    // out std::pair so that the type of the bare braces after it can be deduced.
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
    // Samples one pixel at the left edge of the cursor's square, on the middle row, to compare
    // with the same spot while the cursor is shown and after it is hidden.
    uint32_t before = plat::composeFrame().row(cy)[cx - plat::WAIT_CURSOR_SIDE / 2];
    plat::setCursor(plat::Cursor::Wait);
    EXPECT_FALSE(plat::cursorVisible()); // the count starts hidden
    // The display count goes from -1 to 0, and the cursor is visible from 0 upwards; hiding it
    // returns the count to -1.
    EXPECT_EQ(plat::showCursor(true), 0);
    EXPECT_TRUE(plat::cursorVisible());
    EXPECT_NE(plat::composeFrame().row(cy)[cx - plat::WAIT_CURSOR_SIDE / 2], before);
    EXPECT_EQ(plat::showCursor(false), -1);
    EXPECT_EQ(plat::composeFrame().row(cy)[cx - plat::WAIT_CURSOR_SIDE / 2], before);
}

} // namespace
