#include "PlayerFixture.h"

#include "plat/Display.h"
#include "plat/Presentation.h"
#include "plat/ScreenContext.h"

#include <filesystem>
#include <utility>

namespace {

using plat::MediaStep;
using plat::SimulatedPicture;

constexpr const char* live = "rtsp://127.0.0.1/live/1";

// (milliseconds since play, progress posted) in the order they arrived.
using Timeline = std::vector<std::pair<int64_t, intptr_t>>;

struct PlaybackMonitor : PlayerFixture {
    // Plays the address and steps the clock 10 ms at a time until untilMs, noting each progress event.
    Timeline playAndWatch(const std::string& address, int64_t untilMs)
    {
        Player* p = makePlayer();
        EXPECT_TRUE(p->play(address));
        return watch(untilMs);
    }
    // Notes only events that arrive during this call. elapsed carries the time over from earlier
    // calls, so the times keep counting from play.
    Timeline watch(int64_t untilMs)
    {
        Timeline seen;
        size_t known = received().size();
        // Steps of 10 ms give each event the time of the step it arrived in; a larger step would
        // blur the 50 ms polling.
        for (int64_t t = 10; t <= untilMs; t += 10) {
            advance(10);
            for (; known < received().size(); ++known)
                if (received()[known].message == EVENT_PROGRESS)
                    seen.emplace_back(elapsed + t, static_cast<intptr_t>(received()[known].wParam));
        }
        elapsed += untilMs;
        return seen;
    }
    PlayerEngine& engine() { return *PlayerEngine::instance(); }

    int64_t elapsed = 0;
};

TEST_F(PlaybackMonitor, AStreamThatNeverBuffersCountsThirtySecondsThenIsGivenUp)
{
    // With an empty script no buffering event comes and the phase stays at opening. Ticks 1 to 30
    // post the seconds and the tick at 31 s gives up, so 32 s covers it.
    plat::SimulatedMedia::script(live, {});
    Timeline seen = playAndWatch(live, 32000);
    Timeline expected;
    for (int s = 1; s <= 30; ++s)
        expected.emplace_back(s * 1000, s);
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(alerts->records().size(), 1u);
    EXPECT_EQ(alerts->records()[0].text, "This channel is currently unavailable (7000)");
    EXPECT_EQ(alerts->records()[0].caption, "Zorvetta");
    EXPECT_EQ(receivedCount(EVENT_BACK), 1);
    EXPECT_EQ(engine().getCurrentAddress(), ""); // stopped
    EXPECT_EQ(engine().getPhase(), PlayerEngine::PHASE_IDLE);
}

TEST_F(PlaybackMonitor, BufferingProgressIsPostedWhileAboveTheSecondsShownAndEndsWithOneHundred)
{
    plat::SimulatedMedia::script(live, {
        MediaStep::buffering(5010, true), MediaStep::progress(5010, 3),   // below the 5 s shown
        MediaStep::progress(5120, 40), MediaStep::progress(5320, 70),
        MediaStep::progress(5420, 100),                                   // ends the polling unposted
        MediaStep::buffering(5600, false), MediaStep::picture(5600, SimulatedPicture::Changing),
    });
    // Buffering starts at 5010, so polls fall at 5060, 5110, 5160 and so on. The first two read 3,
    // below the counter of 5, and post nothing; the one at 5460 reads 100 and sets no further
    // timer.
    Timeline seen = playAndWatch(live, 7000);
    const Timeline expected = {
        {1000, 1}, {2000, 2}, {3000, 3}, {4000, 4}, {5000, 5},
        {5160, 40}, {5210, 40}, {5260, 40}, {5310, 40}, // again every 50 ms while above the counter
        {5360, 70}, {5410, 70},
        {5650, 100}, // 50 ms after the buffering ended
    };
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(engine().isPlayedOk());
    EXPECT_EQ(engine().getPhase(), PlayerEngine::PHASE_IDLE);
    EXPECT_TRUE(alerts->records().empty());
}

TEST_F(PlaybackMonitor, AProgressEqualToTheCounterEndsThePollingAndBufferingBelowOneHundredRunsNoChecks)
{
    // The counter is 2 when buffering starts, so the poll at 2060 reads an equal value and stops.
    // The 90 at 2200 is never posted, and the end at 3000 posts 100 although the real progress is
    // 90.
    plat::SimulatedMedia::script(live, {
        MediaStep::buffering(2010, true), MediaStep::progress(2010, 2), MediaStep::progress(2200, 90),
        MediaStep::buffering(3000, false), MediaStep::picture(3000, SimulatedPicture::Black),
    });
    // Had the checks started at 3050, samples would be taken at 4050 and compared at 14050, so 20
    // s is long enough to see a reopening.
    Timeline seen = playAndWatch(live, 20000);
    const Timeline expected = {{1000, 1}, {2000, 2}, {3050, 100}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(engine().isPlayedOk());
    EXPECT_FALSE(plat::cursorVisible()); // no black-picture check ran
    EXPECT_EQ(plat::SimulatedMedia::opened().size(), 1u); // no frozen-picture check either
}

TEST_F(PlaybackMonitor, ABlackPictureShowsTheBusyCursorUntilThePictureComes)
{
    // The poll at 550 already reads 100 and stops. The end at 700 gives the tick at 750, which
    // starts the black check for 1750.
    plat::SimulatedMedia::script(live, {
        MediaStep::buffering(500, true), MediaStep::progress(500, 100), MediaStep::buffering(700, false),
        MediaStep::picture(700, SimulatedPicture::Black), MediaStep::picture(4000, SimulatedPicture::Changing),
    });
    // Stops 10 ms short of the first check at 1750, so the cursor must still be off.
    playAndWatch(live, 1740);
    EXPECT_FALSE(engine().isBusyCursorShown());
    watch(20); // the first check, 1 s after the 100 at 750 ms
    EXPECT_TRUE(engine().isBusyCursorShown());
    EXPECT_TRUE(plat::cursorVisible());
    EXPECT_EQ(plat::currentCursor(), plat::Cursor::Wait);
    // The folder must exist before the frames here and at the end of the test are written.
    std::filesystem::create_directories(std::filesystem::path(ZORVETTA_BINARY_DIR) / "pictures");
    EXPECT_EQ(plat::writeFrame(std::string(ZORVETTA_BINARY_DIR) + "/pictures/player-black-busy.png"), "");
    watch(2200); // still black: checked every 50 ms, the cursor stays
    EXPECT_TRUE(engine().isBusyCursorShown());
    // The clock goes from 3960 to 4060, and with checks 50 ms apart at least one falls after the
    // picture came.
    watch(100); // the picture came at 4000
    EXPECT_FALSE(engine().isBusyCursorShown());
    EXPECT_FALSE(plat::cursorVisible());
    EXPECT_EQ(plat::writeFrame(std::string(ZORVETTA_BINARY_DIR) + "/pictures/player-playing.png"), "");
}

// While the picture is black it is looked at again every 50 ms: a picture that comes 10 ms after
// the first check is seen by the check 50 ms after it, not before.
TEST_F(PlaybackMonitor, ABlackPictureIsLookedAtAgainEveryFiftyMilliseconds)
{
    plat::SimulatedMedia::script(live, {
        MediaStep::buffering(500, true), MediaStep::progress(500, 100), MediaStep::buffering(700, false),
        MediaStep::picture(700, SimulatedPicture::Black), MediaStep::picture(1760, SimulatedPicture::Changing),
    });
    playAndWatch(live, 1750); // the first check, 1 s after the 100 at 750 ms
    ASSERT_TRUE(engine().isBusyCursorShown());
    watch(40);
    EXPECT_TRUE(engine().isBusyCursorShown());
    watch(10);
    EXPECT_FALSE(engine().isBusyCursorShown());
}

TEST_F(PlaybackMonitor, AFrozenPictureIsReopenedThreeTimesInARowThenLeftAloneUntilItMovesAgain)
{
    // One round lasts 12.55 s: buffering ends at 1.5 s, the 100 follows at 1.55 s, samples are
    // taken at 2.55 s and compared at 12.55 s.
    plat::SimulatedMedia::script(live, {
        MediaStep::buffering(500, true), MediaStep::progress(500, 100), MediaStep::buffering(1500, false),
        MediaStep::picture(1500, SimulatedPicture::Still), MediaStep::picture(60000, SimulatedPicture::Changing),
        MediaStep::picture(120000, SimulatedPicture::Still),
    });
    Player* p = makePlayer();
    ASSERT_TRUE(p->play(live));
    // Samples 1 s after the 100 at 1550 ms, compares 10 s later: reopens at 12.55 s, 25.1 s, 37.65 s.
    const std::pair<int64_t, size_t> opens[] = {
        {12500, 1}, {12600, 2}, {25200, 3}, {37700, 4}, // three reopens in a row
        {95000, 4},                                     // then left alone while it stays still
        {165000, 4},                                    // it moved (97.65 s), then stood still again
        {171000, 5},                                    // and is reopened again
    };
    // The fourth opening is at 37.65 s, so its picture moves at 97.65 s and stands still at 157.65
    // s. It is compared at 40.2 s plus multiples of 10 s: 100.2 s sees the change and clears the
    // count, 160.2 s still sees a difference, and 170.2 s finds it frozen and reopens.
    int64_t now = 0;
    for (auto [at, count] : opens) {
        advance(at - now);
        now = at;
        EXPECT_EQ(plat::SimulatedMedia::opened().size(), count) << "at " << at << " ms";
    }
    EXPECT_TRUE(alerts->records().empty());
}

TEST_F(PlaybackMonitor, WithTheStallCheckOffAFrozenPictureIsNotReopened)
{
    plat::SimulatedMedia::script(live, {MediaStep::buffering(500, true), MediaStep::progress(500, 100),
                                        MediaStep::buffering(600, false),
                                        MediaStep::picture(600, SimulatedPicture::Still)});
    Player* p = makePlayer();
    // The flag is read when buffering ends well, so turning it off before play keeps the
    // frozen-picture timer from starting.
    p->enableStalledCheck(false);
    ASSERT_TRUE(p->play(live));
    // With the check on, the first reopening would come at 11.65 s, well within this minute.
    advance(60000);
    EXPECT_EQ(plat::SimulatedMedia::opened().size(), 1u);
}

TEST_F(PlaybackMonitor, StopWhileOpeningEndsEveryCheckOfTheStream)
{
    plat::SimulatedMedia::script(live, {MediaStep::buffering(6000, true), MediaStep::progress(6000, 50),
                                        MediaStep::buffering(7000, false)});
    Player* p = makePlayer();
    ASSERT_TRUE(p->play(live));
    advance(5000);
    // Taken before the stop, so the late event below carries the number of the stopped stream.
    uint64_t stopped = engine().mediaPlayer()->serial();
    p->stop(); // a phone call
    EXPECT_EQ(engine().getPhase(), PlayerEngine::PHASE_IDLE);
    // A late event of the stopped stream still waiting in the queue is dropped.
    engine().mediaPlayer()->deliverBuffering(stopped, false);
    EXPECT_EQ(engine().getPhase(), PlayerEngine::PHASE_IDLE);
    // Well past the 31 s at which an opening left running would raise the alert and post
    // EVENT_BACK.
    advance(60000);
    // The five seconds counted before the stop, and nothing after it.
    EXPECT_EQ(progress(), (std::vector<intptr_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(alerts->records().empty());
    EXPECT_EQ(receivedCount(EVENT_BACK), 0);
    EXPECT_FALSE(engine().isPlayedOk());
}

TEST_F(PlaybackMonitor, TheEndOfTheMediaIsPosted)
{
    plat::SimulatedMedia::script(live, {MediaStep::buffering(100, true), MediaStep::progress(100, 100),
                                        MediaStep::buffering(200, false), MediaStep::ended(3000)});
    // Runs just past the scripted end at 3000, leaving time for the event to arrive.
    playAndWatch(live, 3100);
    EXPECT_EQ(receivedCount(EVENT_MEDIA_ENDED), 1);
}

TEST_F(PlaybackMonitor, AScreenThatCannotBeReadFindsNothingAndSaysSo)
{
    makePlayer();
    plat::ScreenContext::setAvailable(false);
    // Both checks give up before sampling and answer false, so an unreadable screen neither shows
    // the busy cursor nor reopens the stream.
    EXPECT_FALSE(engine().IsBlack(10));
    EXPECT_FALSE(engine().IsStalled(true));
    // The setting is shared by the whole process and would otherwise carry over into later tests.
    plat::ScreenContext::setAvailable(true);
    ASSERT_EQ(alerts->records().size(), 2u);
    EXPECT_EQ(alerts->records()[0].text, "IsBlack::GetDC Failed");
    EXPECT_EQ(alerts->records()[0].caption, "Zorvetta");
    EXPECT_EQ(alerts->records()[1].text, "IsStalled::GetDC Failed");
    EXPECT_EQ(alerts->records()[1].caption, "ERROR");
}

TEST_F(PlaybackMonitor, SamplingFollowsTheDisplaySize)
{
    struct Case {
        int width, height;
        OrientationType orientation;
        bool black; // a black video over the whole display reads as black
    };
    const Case cases[] = {
        {240, 320, ORIENTATION_PORTRAIT, true},
        {320, 240, ORIENTATION_LANDSCAPE, true}, // points past the right edge are drawn again
        {320, 320, ORIENTATION_SQUARE_320, true},
        {240, 320, ORIENTATION_NONE, false},     // no sampling area: no finding
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        ASSERT_TRUE(plat::Display::configure(c.width, c.height));
        // samplingArea goes by the orientation and not by the display's measured size, so both are
        // set for each case.
        Utils::setOrientation(c.orientation);
        Player* p = makePlayer(0, 0, c.width, c.height);
        ASSERT_NE(p, nullptr);
        plat::HWND task = nullptr;
        (void)task;
        // In the landscape case 40 of the area's 320 columns lie beyond the display, so about one
        // draw in eight is repeated and counts against the limit on draws.
        EXPECT_EQ(engine().IsBlack(10), c.black);
        EXPECT_FALSE(engine().IsStalled(true)); // taking samples never finds a frozen picture
        // With an area, the same unchanged pixels are read again and count as frozen. Without one
        // the call before took no samples, so the answer is false.
        EXPECT_EQ(engine().IsStalled(false), c.black); // nothing moved since
        player.reset();
        // Frees the engine, because Player::create would otherwise keep using the host window made
        // for the previous size.
        Player::cleanup();
    }
    // The orientation outlives the test, so it is set back for those that follow.
    Utils::setOrientation(ORIENTATION_PORTRAIT);
}

} // namespace
