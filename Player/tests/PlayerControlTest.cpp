/*
 * Runs Player and its engine against the simulated media engine and checks the results in the
 * registry, the stored settings, the window tree and the calls SimulatedMedia recorded. Tests that
 * need a working player start with makePlayer, which calls Player::init and then
 * Player::createPlayer; the failure tests leave out one of those conditions. A test that needs a
 * second engine in the same body has to call Player::cleanup before it starts again.
 */
#include "PlayerFixture.h"

#include "PlayerSkin.h"
#include "plat/Messages.h"
#include "plat/Registry.h"
#include "plat/Window.h"

namespace {

using PlayerControl = PlayerFixture;

// A missing key and a missing value both come back as nullopt, so callers can compare a before and
// an after with one equality.
std::optional<std::string> skinValue()
{
    auto key = plat::RegistryKey::open(plat::RegistryRoot::LocalMachine, PlayerSkin::keyPath);
    return key ? key->getString(PlayerSkin::valueName) : std::nullopt;
}

TEST_F(PlayerControl, MakesOneMediaPlayerInAHostWindowOfTheMainWindow)
{
    // Read before any player exists, so that the comparison after creation can show the value came
    // back unchanged.
    std::optional<std::string> before = skinValue();
    ASSERT_TRUE(before.has_value()); // the installed phone's own skin
    Player* first = makePlayer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type, CONTROL_PLAYER);
    PlayerEngine* engine = PlayerEngine::instance();
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(engine->mediaPlayer(), nullptr);
    EXPECT_EQ(plat::parentWindow(engine->getHostWindow()), window);
    EXPECT_EQ(plat::firstChild(engine->getHostWindow()), engine->getVideoWindow());
    EXPECT_EQ(skinValue(), before); // put back once the player exists

    // A later player reuses the media player and keeps its size; its render moves the video.
    std::unique_ptr<Player> second(Player::createPlayer("video2", 10, 40, 100, 50, nullptr, nullptr));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(engine->mediaPlayer(), PlayerEngine::instance()->mediaPlayer());
    second->render(nullptr, 0);
    // Only the position follows the second player: at 10, 40 with the kept 240 x 180 the window
    // ends at 250, 220, not at the 110, 90 its own size would give.
    plat::WindowRect placed = plat::windowRect(engine->getHostWindow());
    EXPECT_EQ(placed.left, 10);
    EXPECT_EQ(placed.top, 40);
    EXPECT_EQ(placed.right - placed.left, 240);
    EXPECT_EQ(placed.bottom - placed.top, 180);
    EXPECT_TRUE(plat::isWindowVisible(engine->getHostWindow()));
    EXPECT_TRUE(second->show(false));
    EXPECT_FALSE(plat::isWindowVisible(engine->getHostWindow()));
}

TEST_F(PlayerControl, WithoutTheSkinSettingNoMediaPlayerIsMadeAndNothingIsChanged)
{
    auto key = plat::RegistryKey::open(plat::RegistryRoot::LocalMachine, PlayerSkin::keyPath);
    ASSERT_TRUE(key && key->deleteValue(PlayerSkin::valueName));
    // The engine has to exist here, so that the null player below comes from the deleted skin
    // value and not from a missing engine.
    ASSERT_TRUE(Player::init());
    EXPECT_EQ(Player::createPlayer("video", 0, 26, 240, 180, nullptr, nullptr), nullptr);
    EXPECT_FALSE(skinValue().has_value());
    // A second control finds the failed creation and fails too; everything answers "no engine".
    Player later;
    EXPECT_FALSE(later.create());
    EXPECT_FALSE(later.play("http://127.0.0.1/clip"));
    EXPECT_EQ(later.getVolume(), -1);
    EXPECT_FALSE(later.isMute());
    EXPECT_EQ(Player::getProgress(), 0);
    EXPECT_TRUE(later.stop());
}

TEST_F(PlayerControl, WithoutAnEngineEveryOperationAnswersNothing)
{
    // Player::init is not called in this test, so each call meets a missing engine. Stop and show
    // still answer true, while create and play answer false.
    Player alone;
    EXPECT_FALSE(alone.create());
    EXPECT_FALSE(alone.play("http://127.0.0.1/clip"));
    EXPECT_EQ(alone.getVolume(), -1);
    alone.increaseVolume();
    alone.toggleMute();
    EXPECT_FALSE(alone.isMute());
    EXPECT_EQ(Player::getProgress(), 0);
    EXPECT_TRUE(alone.stop());
    EXPECT_TRUE(alone.show(true));
}

TEST_F(PlayerControl, VolumeStepsByTwentyWithinTheLimitsAndIsStoredAtOnce)
{
    struct Case {
        const char* stored;
        // The volume expected straight after creation: empty or unreadable text gives 60, and a
        // stored 250 is cut to 100.
        int start;
        int steps; // > 0 up, < 0 down
        // One expected volume per step, so it needs as many entries as the absolute value of
        // steps; the loop indexes it without a check.
        std::vector<int> seen;
    };
    // Each step moves by 20 and stops at 0 and 100: three steps up from 60 give 80, 100, 100, and
    // four down give 40, 20, 0, 0.
    const Case cases[] = {
        {"", 60, 3, {80, 100, 100}},
        {"", 60, -4, {40, 20, 0, 0}},
        {"40", 40, 1, {60}},
        {"junk", 60, 1, {80}},
        {"250", 100, -1, {80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Stored before the player is made, because the starting volume is checked right after
        // creation.
        ASSERT_TRUE(PropertyManager::setProperty("Volume", c.stored));
        Player* p = makePlayer();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getVolume(), c.start);
        EXPECT_FALSE(p->isMute()); // mute always starts off
        for (int i = 0; i < std::abs(c.steps); ++i) {
            c.steps > 0 ? p->increaseVolume() : p->decreaseVolume();
            EXPECT_EQ(p->getVolume(), c.seen[i]);
            EXPECT_EQ(plat::SimulatedMedia::lastVolume(), c.seen[i]);
            EXPECT_EQ(PropertyManager::getProperty("Volume"), std::to_string(c.seen[i]));
        }
        // Player and engine both go, so that the next case starts from its own stored volume
        // instead of the one this case ended with.
        player.reset();
        Player::cleanup();
    }
}

TEST_F(PlayerControl, VolumeSurvivesARestartAndARunWithoutMediaPlayerStoresNothing)
{
    makePlayer()->decreaseVolume(); // 40
    Player::cleanup();
    // The settings are closed and initialised again around the restart, so the 40 read below has
    // to outlive PropertyManager's own state.
    PropertyManager::cleanup();
    restart();
    ASSERT_TRUE(PropertyManager::init());
    EXPECT_EQ(PropertyManager::getProperty("Volume"), "40");

    // A run that made the engine but no media player leaves the setting alone.
    ASSERT_TRUE(PropertyManager::setProperty("Volume", ""));
    ASSERT_TRUE(Player::init());
    Player::cleanup();
    // A cleanup that stored the default volume regardless would show up here as "60".
    EXPECT_EQ(PropertyManager::getProperty("Volume"), "");
}

TEST_F(PlayerControl, MuteIsKeptAndSentToTheMediaPlayer)
{
    Player* p = makePlayer();
    p->muteVolume(true);
    EXPECT_TRUE(p->isMute());
    EXPECT_TRUE(plat::SimulatedMedia::lastMute());
    p->toggleMute();
    EXPECT_FALSE(p->isMute());
    EXPECT_FALSE(plat::SimulatedMedia::lastMute());
}

TEST_F(PlayerControl, PlayRefusesTheAddressAlreadyPlayingUntilStopped)
{
    Player* p = makePlayer();
    EXPECT_TRUE(p->play("http://127.0.0.1/a"));
    EXPECT_FALSE(p->play("http://127.0.0.1/a"));
    // A different address is accepted without a stop in between; only the address already playing
    // is refused.
    EXPECT_TRUE(p->play("rtsp://127.0.0.1/b"));
    EXPECT_TRUE(p->stop());
    EXPECT_TRUE(p->play("rtsp://127.0.0.1/b"));
    // Four play calls leave three entries, because the refused repeat never reached the media
    // player.
    EXPECT_EQ(plat::SimulatedMedia::opened(),
              (std::vector<std::string>{"http://127.0.0.1/a", "rtsp://127.0.0.1/b", "rtsp://127.0.0.1/b"}));
}

TEST_F(PlayerControl, AnAddressThatIsNotAStreamIsNeverHandedToTheMediaPlayer)
{
    Player* p = makePlayer();
    // The first three have a scheme that is not a stream; the last has an accepted scheme but
    // nothing after it.
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:1", "http://"}) {
        SCOPED_TRACE(address);
        EXPECT_TRUE(p->play(address)); // accepted and watched: it ends by the time-out
        p->stop();
    }
    // Play answered true for each address, so its result cannot show the refusal; the empty list
    // of opened addresses does.
    EXPECT_TRUE(plat::SimulatedMedia::opened().empty());
}

TEST_F(PlayerControl, BitRateWithAnEmptyTablePlaysNothing)
{
    Player* p = makePlayer();
    ASSERT_TRUE(p->play("http://127.0.0.1/a"));
    p->setCurrentBitRate(500000);
    // The request for 500000 leaves no trace: the bandwidth limit stays 0, the address stays the
    // same, and the single opened entry is the one from play.
    EXPECT_EQ(PlayerEngine::instance()->mediaPlayer()->maxBandwidth(), 0);
    EXPECT_EQ(PlayerEngine::instance()->getCurrentAddress(), "http://127.0.0.1/a");
    EXPECT_EQ(plat::SimulatedMedia::opened().size(), 1u);
}

TEST_F(PlayerControl, ATapOnTheVideoPostsItsPlaceWithTheVideoSource)
{
    makePlayer();
    plat::HWND video = PlayerEngine::instance()->getVideoWindow();
    // The message packs y into the high 16 bits and x into the low 16, so this is a tap at x 30, y
    // 50.
    plat::sendMessage(video, plat::WM_LBUTTONDOWN, 0, (50 << 16) | 30);
    // The tap arrives as a posted message, so the queue has to be emptied before anything can be
    // counted.
    drainMessages();
    ASSERT_EQ(receivedCount(EVENT_TAP), 1);
    EXPECT_EQ(lastWParam(EVENT_TAP), 256u);
    // The count of exactly one asserted above guarantees that the loop sets this pointer before it
    // is dereferenced.
    const Received* tap = nullptr;
    for (const Received& r : received())
        if (r.message == EVENT_TAP)
            tap = &r;
    EXPECT_EQ(tap->lParam, (50 << 16) | 30);
}

TEST_F(PlayerControl, TheFactoryMakesNoPlayer)
{
    // The general factory answers null for this type; the other tests get their players from
    // Player::createPlayer.
    EXPECT_EQ(Control::createControl(CONTROL_PLAYER, "video", 0, 0, 10, 10, nullptr, nullptr, -1), nullptr);
}

} // namespace
