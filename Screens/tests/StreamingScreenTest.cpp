#include "StreamingFixture.h"

namespace {

using Labels = std::vector<std::string>;

struct Streaming : StreamingFixture {};

// Every display size: the layout made, its controls under their names, the address of a live
// channel with the size's stream, and the soft keys of a live channel.
TEST_F(Streaming, EachSizePlaysTheLiveChannelWithItsStream)
{
    const struct {
        int width, height;
        const char* zoneName;
        const char* playerName;
        const char* miniGuide; // "" where the size has none
        const char* size;
        bool fullScreenItem;
    } cases[] = {
        {240, 320, "Activity Zone P", "WMP240x180_P", "guideViewPortraitMini", "240", true},
        {240, 240, "Activity Zone S", "WMP240x180_S", "", "240", false},
        {320, 240, "Activity Zone L", "WMP240x180_L", "guideViewLanscapeMini L", "240", true},
        {320, 320, "Activity Zone BS", "WMP320x240_BS", "guideViewLanscapeMini BS", "320", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        stop();
        begin(c.width, c.height);
        watch(live());
        ASSERT_NE(streaming(), nullptr);
        ASSERT_NE(streamingLayout(), nullptr);
        EXPECT_EQ(screen()->getControl(c.zoneName), zone());
        EXPECT_EQ(screen()->getControl(c.playerName), streamingLayout()->getPlayer());
        EXPECT_EQ(streamingLayout()->getMiniGuide() != nullptr, *c.miniGuide != '\0');
        if (*c.miniGuide) {
            EXPECT_EQ(screen()->getControl(c.miniGuide), streamingLayout()->getMiniGuide());
        }
        EXPECT_EQ(opened(), Labels{address("http://tv/live/ch5", c.size, "x=1")});
        EXPECT_EQ(zone()->getNumberText()->getText(), "5");
        EXPECT_EQ(zone()->getDescriptionText()->getText(), "News");
        EXPECT_EQ(items(0), Labels{"Guide"});
        Labels options = {"Mute", "Shortcuts", "Subscriptions", "Settings", "Help", "Exit"};
        if (c.fullScreenItem)
            options.insert(options.begin(), "Full Screen");
        EXPECT_EQ(items(1), options);
        keepFrame("streaming-" + std::to_string(c.width) + "x" + std::to_string(c.height));
    }
}

// Kept as the Parts have them: the video keeps the size of the first player made, and on 240x320
// the 320x240 video window is drawn at (-40, -30).
TEST_F(Streaming, TheVideoKeepsTheFirstPlayersSizeAndSitsAboveThePortraitLayout)
{
    begin(240, 240);
    watch(live());
    PlayerEngine* engine = PlayerEngine::instance();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->getWidth(), 240);
    EXPECT_EQ(engine->getHeight(), 180);
    stop();

    begin(240, 320);
    watch(live());
    engine = PlayerEngine::instance();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->getWidth(), 320);
    EXPECT_EQ(engine->getHeight(), 240);
    EXPECT_EQ(streamingLayout()->getPlayer()->getRelX(), -40);
    EXPECT_EQ(streamingLayout()->getPlayer()->getRelY(), -30);
    EXPECT_EQ(engine->getX(), -40);
    EXPECT_EQ(engine->getY(), -30);
    EXPECT_EQ(zone()->getRelY(), 179);
    EXPECT_EQ(plat::windowRect(zone()->getWindow()).top - mainRect().top, 179);
}

TEST_F(Streaming, AClipPlaysAsItStandsWithOnlyDone)
{
    begin();
    show(SCREEN_HELP);
    watch(clip("http://clips/a.mp4?encoding-000"));
    EXPECT_EQ(opened(), Labels{"http://clips/a.mp4?encoding-000"}) << "no size variant, no VID";
    EXPECT_EQ(items(0), Labels{"Done"});
    EXPECT_EQ(items(1), Labels{});
    StreamingScreen* video = streaming();
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->isVODPlayback());
    press(plat::VK_F1); // Done
    EXPECT_EQ(Utils::getCurrentScreen(), SCREEN_HELP) << "back where it came from";
    EXPECT_EQ(video->getStaticChannelInfo(), nullptr) << "the record went with the visit";
}

TEST_F(Streaming, TheFirstRunsWelcomeClipEndsInTheMainMenuOnce)
{
    begin(240, 320, {{"FTR", "1"}});
    plat::SimulatedMedia::script("http://clips/welcome.mp4", {plat::MediaStep::ended(3000)});
    plat::SimulatedMedia::script("http://clips/second.mp4", {});
    show(SCREEN_HELP);
    watch(clip("http://clips/welcome.mp4"));
    ASSERT_NE(streaming(), nullptr);
    EXPECT_FALSE(streaming()->isFirstRunDone());
    settle(3000); // the end of the media
    EXPECT_EQ(Utils::getCurrentScreen(), SCREEN_MAIN_MENU);

    show(SCREEN_HELP);
    watch(clip("http://clips/second.mp4"));
    press(plat::VK_F1); // Done
    EXPECT_EQ(Utils::getCurrentScreen(), SCREEN_HELP) << "later clips go back";
}

TEST_F(Streaming, MuteIsKeptFromOneVisitToTheNextButNotStored)
{
    begin();
    watch(live());
    EXPECT_EQ(optionsText("Mute"), "Mute");
    choose("Mute");
    EXPECT_TRUE(streaming()->isMuted());
    EXPECT_EQ(optionsText("Mute"), "Unmute");
    EXPECT_TRUE(plat::SimulatedMedia::lastMute());
    show(SCREEN_HELP);
    watch(live());
    EXPECT_EQ(optionsText("Mute"), "Unmute");
    EXPECT_TRUE(plat::SimulatedMedia::lastMute());
    choose("Mute"); // the label stays the item's key
    EXPECT_FALSE(plat::SimulatedMedia::lastMute());
    choose("Mute");
    ASSERT_TRUE(plat::SimulatedMedia::lastMute());

    press(plat::VK_RIGHT); // a volume step clears the mute
    EXPECT_FALSE(streaming()->isMuted());
    EXPECT_FALSE(plat::SimulatedMedia::lastMute());
    EXPECT_EQ(setting("Mute"), "");

    restart();
    watch(live());
    EXPECT_FALSE(streaming()->isMuted()) << "a new run starts with the sound on";
}

TEST_F(Streaming, VolumeStepsStopAtTheirLimitsWithoutTouchingTheMute)
{
    begin(240, 320, {{"Volume", "80"}});
    watch(live());
    choose("Mute");
    press(plat::VK_RIGHT);
    EXPECT_EQ(streamingLayout()->getPlayer()->getVolume(), 100);
    EXPECT_FALSE(streaming()->isMuted());
    choose("Mute");
    press(plat::VK_RIGHT); // at 100: nothing, the mute stays
    EXPECT_TRUE(streaming()->isMuted());
    EXPECT_EQ(streamingLayout()->getPlayer()->getVolume(), 100);
}

} // namespace
