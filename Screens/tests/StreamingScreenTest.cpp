#include "StreamingFixture.h"

#include "InteractiveButtonHandler.h"
#include "PlayerHandler.h"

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
        settle(1000); // half-way through buffering: the zone shows the progress
        keepFrame("streaming-" + std::to_string(c.width) + "x" + std::to_string(c.height));
    }
}

// On purpose: the video keeps the size of the first player made, and on 240x320 the 320x240 video
// window is drawn at (-40, -30).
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

TEST_F(Streaming, MuteSilencesThePlayerAtEverySize)
{
    for (const auto& [width, height] : {std::pair{240, 320}, {240, 240}, {320, 240}, {320, 320}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        stop();
        begin(width, height);
        watch(live());
        choose("Mute");
        EXPECT_TRUE(plat::SimulatedMedia::lastMute());
        choose("Mute"); // "Unmute"
        EXPECT_FALSE(plat::SimulatedMedia::lastMute());
    }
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

namespace {

struct StreamingFullscreen : StreamingFixture {
    void SetUp() override
    {
        StreamingFixture::SetUp();
        withTaskBar = true;
    }
    bool softkeysShown() const
    {
        return screen() && screen()->softkey && plat::isWindowVisible(screen()->softkey->getMenuBar());
    }
    void expectWindowed(const plat::WindowRect& rect)
    {
        EXPECT_FALSE(streaming()->isFullscreen());
        EXPECT_FALSE(Utils::isFullscreen());
        EXPECT_TRUE(taskBarShown());
        EXPECT_TRUE(softkeysShown());
        const plat::WindowRect now = mainRect();
        EXPECT_EQ(now.left, rect.left);
        EXPECT_EQ(now.top, rect.top);
        EXPECT_EQ(now.right, rect.right);
        EXPECT_EQ(now.bottom, rect.bottom);
    }
    void expectFullscreen()
    {
        EXPECT_TRUE(streaming()->isFullscreen());
        EXPECT_TRUE(Utils::isFullscreen());
        EXPECT_FALSE(taskBarShown());
        EXPECT_FALSE(softkeysShown());
        const plat::WindowRect now = mainRect();
        EXPECT_EQ(now.left, 0);
        EXPECT_EQ(now.top, 0);
        EXPECT_EQ(now.right, plat::Display::width());
        EXPECT_EQ(now.bottom, plat::Display::height());
    }
    void enterFullscreen()
    {
        ASSERT_TRUE(Events::postEvent(EVENT_FULLSCREEN));
        settle();
    }
};

// Where video can fill the display the options item turns it (on a portrait panel) and fills it;
// a key leaves it and the window gets its rectangle back. Square panels cannot turn: the request
// is answered all the same and the screen stays as it was.
TEST_F(StreamingFullscreen, InAndOutAtEachDisplaySize)
{
    const struct {
        int width, height;
        bool fills;
        int fullWidth, fullHeight;
    } cases[] = {
        {240, 320, true, 320, 240},
        {320, 240, true, 320, 240},
        {240, 240, false, 240, 240},
        {320, 320, false, 320, 320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        stop();
        begin(c.width, c.height);
        watch(live());
        const plat::WindowRect windowed = mainRect();
        EXPECT_EQ(windowed.top, plat::TASK_BAR_HEIGHT);
        const std::string windowedAddress = lastOpened();
        EXPECT_TRUE(streaming()->showFullscreen(true));
        settle();
        if (!c.fills) {
            expectWindowed(windowed);
            continue;
        }
        expectFullscreen();
        EXPECT_EQ(plat::Display::width(), c.fullWidth);
        EXPECT_EQ(plat::Display::height(), c.fullHeight);
        EXPECT_EQ(screen()->getOrientation(), ORIENTATION_LANDSCAPE);
        EXPECT_EQ(lastOpened(), address("http://tv/live/ch5", "320", "x=1")) << "the larger stream";
        EXPECT_EQ(zone()->getRelY(), 150);
        EXPECT_EQ(PlayerEngine::instance()->getY(), 0);
        settle(2000); // the stream buffers and its picture moves
        keepFrame("streaming-fullscreen-" + std::to_string(c.width) + "x" + std::to_string(c.height));
        press('5'); // any other key leaves it
        expectWindowed(windowed);
        EXPECT_EQ(plat::Display::width(), c.width);
        EXPECT_EQ(lastOpened(), windowedAddress);
    }
}

TEST_F(StreamingFullscreen, TheKeysThatLeaveIt)
{
    begin();
    watch(live());
    const plat::WindowRect windowed = mainRect();
    const struct {
        const char* what;
        unsigned key;
        bool down; // a press (down) or only the release (up) after a held key
        bool leaves;
    } cases[] = {
        {"F21 down", 132, true, false},   {"F23 down", 134, true, false},  {"a digit", '7', true, true},
        {"F1 up", plat::VK_F1, false, true}, {"F2 up", plat::VK_F2, false, true}, {"left", plat::VK_LEFT, true, false},
        {"up", plat::VK_UP, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        enterFullscreen();
        ASSERT_TRUE(streaming()->isFullscreen());
        if (c.down) {
            plat::injectKey(c.key, true);
            settle(60);
            plat::injectKey(c.key, false);
        } else {
            // The soft keys are the menu bar's while it shows; hidden in full screen, their release
            // reaches the window.
            ASSERT_TRUE(plat::postMessage(window, plat::WM_KEYUP, c.key, plat::KEYDATA_UP));
        }
        settle(60);
        EXPECT_EQ(!streaming()->isFullscreen(), c.leaves);
        if (streaming()->isFullscreen())
            streaming()->showFullscreen(false);
        settle();
        expectWindowed(windowed);
    }

    // While the prompt is shown no key leaves it through the screen.
    Utils::setBreakTimerWarning(60000);
    Utils::setBreakTimerShutdown(90000);
    watch(live());
    enterFullscreen();
    settle(60000);
    ASSERT_TRUE(streaming()->isPromptShown());
    press('7');
    EXPECT_TRUE(streaming()->isFullscreen());
}

// A turn of the display to portrait while in full screen leaves it with the portrait rectangle;
// entered on a landscape panel, none was saved, and the work area below the task bar is used.
TEST_F(StreamingFullscreen, ATurnOfTheDisplayLeavesItWithARectangleThatFits)
{
    for (int panelWidth : {240, 320}) {
        SCOPED_TRACE(panelWidth);
        stop();
        begin(panelWidth, panelWidth == 240 ? 320 : 240);
        watch(live());
        enterFullscreen();
        ASSERT_TRUE(streaming()->isFullscreen());
        // The user turns the device upright.
        ASSERT_EQ(plat::Display::rotate(panelWidth == 240 ? plat::DMDO_0 : plat::DMDO_90), plat::DISP_CHANGE_SUCCESSFUL);
        settle();
        EXPECT_FALSE(streaming()->isFullscreen());
        EXPECT_EQ(plat::Display::width(), 240);
        EXPECT_EQ(screen()->getOrientation(), ORIENTATION_PORTRAIT);
        expectWindowed({0, plat::TASK_BAR_HEIGHT, 240, 320});
    }
}

// The setting asks for full screen when it is not empty and not "0", as the settings screen and
// the start-up rotation read it; leaving full screen then leaves the screen.
TEST_F(StreamingFullscreen, EveryValueThatAsksForFullScreenIsFollowedOnEntering)
{
    const struct {
        const char* value;
        bool fullscreen;
    } cases[] = {{"1", true}, {"2", true}, {"yes", true}, {"0", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        stop();
        begin(240, 320, {{"FullScreenModeByDefault", c.value}});
        show(SCREEN_HELP);
        watch(live());
        EXPECT_EQ(streaming()->isFullscreenByDefault(), c.fullscreen);
        EXPECT_EQ(streaming()->isFullscreen(), c.fullscreen);
        press('7');
        EXPECT_EQ(Utils::getCurrentScreen(), c.fullscreen ? SCREEN_HELP : SCREEN_STREAMING);
        EXPECT_FALSE(streaming() && streaming()->isFullscreen());
    }
}

TEST_F(StreamingFullscreen, ByDefaultLeavingFullScreenLeavesTheScreen)
{
    begin(240, 320, {{"FullScreenModeByDefault", "1"}});
    show(SCREEN_HELP);
    watch(live());
    EXPECT_TRUE(streaming()->isFullscreen()) << "entered with the screen";
    EXPECT_EQ(items(1).front(), "Full Screen");
    press('7');
    EXPECT_EQ(Utils::getCurrentScreen(), SCREEN_HELP) << "back";
    EXPECT_FALSE(Utils::isFullscreen()) << "leaving the screen left full screen";
    EXPECT_TRUE(taskBarShown());
}

} // namespace

namespace {

// The mini guide on the 320x240 layout, whose zone hides itself while nothing goes on.
struct StreamingMiniGuide : StreamingFixture {
    void SetUp() override
    {
        StreamingFixture::SetUp();
        begin(320, 240);
        watch(live());
        settle(2000); // buffered: the progress is over and the zone hidden
        ASSERT_NE(zone(), nullptr);
        ASSERT_FALSE(zone()->getActivityZoneActive());
    }
    bool open() const { return zone()->getMiniguideActive(); }
    bool zoneWindowShown() const { return plat::isWindowVisible(zone()->getWindow()); }
    // A tap on the video, or on the zone's own window, in display coordinates.
    void tapVideo() { tap(160, 40); }
    void tapZone()
    {
        const plat::WindowRect r = plat::windowRect(zone()->getWindow());
        tap(r.left + 200, r.top + 40);
    }
};

TEST_F(StreamingMiniGuide, KeysOpenItAndItHidesAfterFiveSecondsWithoutActivity)
{
    press(plat::VK_UP);
    EXPECT_TRUE(open());
    EXPECT_TRUE(zoneWindowShown());
    EXPECT_TRUE(streamingLayout()->getMiniGuide()->getVisibility());
    settle(2000);
    press(plat::VK_DOWN); // moves through it and renews the time-out
    settle(3000);         // the first check, 5000 ms after opening, finds the press
    EXPECT_TRUE(open());
    settle(1900);
    EXPECT_TRUE(open());
    settle(200); // 5000 ms after the press
    EXPECT_FALSE(open());
    EXPECT_FALSE(zoneWindowShown()) << "nothing else goes on: the zone hides";
    EXPECT_FALSE(streamingLayout()->getMiniGuide()->getVisibility());

    // Left and right step the volume while the zone is idle, and keep an open mini guide up.
    const int volume = streamingLayout()->getPlayer()->getVolume();
    press(plat::VK_LEFT);
    EXPECT_EQ(streamingLayout()->getPlayer()->getVolume(), volume - 20);
    press(plat::VK_UP);
    press(plat::VK_LEFT);
    EXPECT_EQ(streamingLayout()->getPlayer()->getVolume(), volume - 20) << "not while the mini guide is up";
}

TEST_F(StreamingMiniGuide, TapsOpenItAndATapOnTheVideoClosesIt)
{
    tapVideo();
    EXPECT_TRUE(open()) << "a tap while nothing shows opens it";
    tapZone();
    EXPECT_TRUE(open()) << "a tap in the zone only renews its time-out";
    tapVideo();
    EXPECT_FALSE(open()) << "a tap on the video closes it";
    settle();
    EXPECT_FALSE(zoneWindowShown());
    tapVideo();
    EXPECT_TRUE(open()) << "and the next opens it again";
}

TEST_F(StreamingMiniGuide, ANewStreamClosesIt)
{
    // Without a record the screen plays the guide's playing channel.
    ChannelInfo* playing = Guide::getCurrentChannel(false);
    ASSERT_NE(playing, nullptr);
    playing->url = "http://tv/live/ch7?y=1";
    playing->number = 7;
    show(SCREEN_STREAMING, 0);
    EXPECT_EQ(lastOpened(), address("http://tv/live/ch7", "240", "y=1"));
    settle(2000);
    press(plat::VK_UP);
    ASSERT_TRUE(open());
    // The playing channel changes, as choosing one in the mini guide does: the next render starts
    // the new stream, which closes the mini guide.
    playing->url = "http://tv/live/ch9?y=2";
    playing->number = 9;
    Events::postEvent(EVENT_RENDER);
    settle();
    EXPECT_EQ(lastOpened(), address("http://tv/live/ch9", "240", "y=2"));
    EXPECT_FALSE(open());
    EXPECT_EQ(zone()->getNumberText()->getText(), "9");
}

TEST_F(StreamingMiniGuide, LoadingShowsTheZoneAndItsHidingPutsTheProgressBack)
{
    // A call's end reopens the stream: its loading shows, then the zone hides at 100.
    plat::SimulatedDevice::setCallState(plat::CallState::Talking);
    plat::Registry::waitForNotifications();
    settle();
    plat::SimulatedDevice::setCallState(plat::CallState::Idle);
    plat::Registry::waitForNotifications();
    settle(1000);
    EXPECT_GT(zone()->getProgress(), 0);
    EXPECT_LT(zone()->getProgress(), 100);
    EXPECT_TRUE(zoneWindowShown());
    settle(1000);
    EXPECT_EQ(zone()->getProgress(), 0);
    EXPECT_FALSE(zoneWindowShown());
}

TEST_F(StreamingMiniGuide, TheSquareLayoutNeverShowsOne)
{
    stop();
    begin(240, 240);
    watch(live());
    settle(2000);
    press(plat::VK_UP);
    tapVideo();
    EXPECT_FALSE(zone()->getMiniguideActive());
    EXPECT_EQ(streamingLayout()->getMiniGuide(), nullptr);
}

} // namespace

namespace {

struct StreamingLife : StreamingFixture {
    void call(plat::CallState state)
    {
        plat::SimulatedDevice::setCallState(state);
        plat::Registry::waitForNotifications();
        settle();
    }
    // Another program comes to the front over the whole display, and goes again.
    void leaveApplication()
    {
        if (!other) {
            plat::WindowClass wc;
            wc.name = "OtherProgram";
            wc.procedure = plat::defWindowProc;
            ASSERT_TRUE(plat::registerClass(wc));
            other = plat::createWindow(0, "OtherProgram", "Other", 0, 0, 0, plat::Display::width(),
                                       plat::Display::height(), nullptr, nullptr);
        }
        plat::showWindow(other, plat::SW_SHOW);
        ASSERT_TRUE(plat::setForegroundWindow(other));
        settle();
    }
    void comeBack()
    {
        plat::showWindow(other, plat::SW_HIDE);
        ASSERT_TRUE(plat::setForegroundWindow(window));
        settle();
    }
    int stops() const { return plat::SimulatedMedia::stops(); }
    plat::HWND other = nullptr;
};

TEST_F(StreamingLife, ACallPausesThePlaybackAndItsEndResumesIt)
{
    begin();
    watch(live());
    settle(2000);
    const std::string playing = lastOpened();
    const int stopsBefore = stops();
    call(plat::CallState::Incoming);
    EXPECT_EQ(stops(), stopsBefore + 1);
    EXPECT_EQ(PlayerEngine::instance()->getCurrentAddress(), "");
    call(plat::CallState::Talking); // still a call: stopped again, nothing opened
    EXPECT_EQ(opened().size(), 1u);
    call(plat::CallState::Idle);
    EXPECT_EQ(opened(), (Labels{playing, playing})) << "the same stream, from its address";
    EXPECT_EQ(PlayerEngine::instance()->getCurrentAddress(), playing);
}

TEST_F(StreamingLife, WithoutBackgroundStreamingLeavingStopsOnlyTheScreensOwnTimers)
{
    Utils::setBreakTimerWarning(60000);
    Utils::setBreakTimerShutdown(90000);
    begin();
    watch(live());
    settle(500); // still opening: the player's buffering timer runs
    press(plat::VK_UP);
    ASSERT_TRUE(zone()->getMiniguideActive());
    bool unrelatedRan = false;
    ASSERT_TRUE(Callback::addCallback([](void* ran) { *static_cast<bool*>(ran) = true; }, &unrelatedRan, 30000));
    const int stopsBefore = stops();
    leaveApplication();
    EXPECT_EQ(stops(), stopsBefore + 1) << "the video stops";
    settle(120000);
    EXPECT_TRUE(unrelatedRan) << "timed calls of others live on";
    EXPECT_TRUE(boxes.records().empty()) << "no unavailable alert from the stopped stream's opening";
    EXPECT_EQ(Utils::getCurrentScreen(), SCREEN_STREAMING) << "no break-timer leave while away";
    EXPECT_TRUE(zone()->getMiniguideActive()) << "its time-out went with the rest";

    comeBack();
    EXPECT_EQ(opened().size(), 2u) << "the stream starts again from its address";
    settle(120000);
    EXPECT_FALSE(streaming()->isPromptShown()) << "the deactivation stopped the break timer for this visit";
    EXPECT_EQ(Utils::getCurrentScreen(), SCREEN_STREAMING);
    // Entered anew, the screen arms it again.
    show(SCREEN_HELP);
    watch(live());
    settle(60000);
    EXPECT_TRUE(streaming()->isPromptShown());
}

TEST_F(StreamingLife, WithBackgroundStreamingTheVideoGoesOn)
{
    begin(240, 320, {{"AllowStreamingInBackground", "1"}});
    watch(live());
    settle(2000);
    const int stopsBefore = stops();
    leaveApplication();
    EXPECT_EQ(stops(), stopsBefore);
    comeBack();
    EXPECT_EQ(opened().size(), 1u);
    EXPECT_NE(PlayerEngine::instance()->getCurrentAddress(), "");
}

TEST_F(StreamingLife, ThePromptShowsInTheZoneAndAnAnswerHidesIt)
{
    Utils::setBreakTimerWarning(60000);
    Utils::setBreakTimerShutdown(90000);
    begin(320, 240);
    show(SCREEN_HELP);
    watch(live());
    settle(60000);
    ASSERT_EQ(Utils::getCurrentScreen(), SCREEN_STREAMING) << (boxes.records().empty() ? "" : boxes.records()[0].text);
    ASSERT_TRUE(streaming()->isPromptShown());
    EXPECT_TRUE(zone()->getNoLogoBackground());
    EXPECT_EQ(zone()->getZoneText(), streamingLayout()->promptText());
    EXPECT_EQ(std::string(streamingLayout()->promptText()).size(), 131u);
    EXPECT_TRUE(plat::isWindowVisible(zone()->getWindow())) << "the message shows the hidden zone";
    keepFrame("streaming-prompt-320x240");
    press(plat::VK_LEFT); // plain activity does not answer it
    EXPECT_TRUE(streaming()->isPromptShown());
    press(plat::VK_RETURN);
    EXPECT_FALSE(streaming()->isPromptShown());
    EXPECT_FALSE(zone()->getNoLogoBackground());
    const int64_t answered = clock.milliseconds() - 60;
    settle(answered + 60000 - 1 - clock.milliseconds());
    ASSERT_EQ(Utils::getCurrentScreen(), SCREEN_STREAMING);
    EXPECT_FALSE(streaming()->isPromptShown()) << "the check S - W after the prompt found the answer";
    settle(1);
    ASSERT_TRUE(streaming()->isPromptShown()) << "W after the answer";
    settle(30000);
    EXPECT_EQ(Utils::getCurrentScreen(), SCREEN_GUIDE) << "nobody answered";
}

TEST_F(StreamingLife, PortraitPromptText)
{
    Utils::setBreakTimerWarning(1000);
    Utils::setBreakTimerShutdown(5000);
    begin();
    watch(live());
    settle(1000);
    ASSERT_TRUE(streaming()->isPromptShown());
    EXPECT_EQ(zone()->getZoneText(), "Are you still there? Press the CENTER SELECT key to continue watching.");
    keepFrame("streaming-prompt-240x320");
    press(plat::VK_RETURN);
    EXPECT_FALSE(streaming()->isPromptShown());
}

} // namespace

namespace {

struct StreamingHandlers : StreamingFixture {};

// The player's handler stops the stream on request and picks a bandwidth from a bit rate; it
// acts only for a player.
TEST_F(StreamingHandlers, ThePlayersHandler)
{
    begin();
    watch(live());
    ASSERT_FALSE(PlayerEngine::instance()->getCurrentAddress().empty());
    ASSERT_TRUE(Events::postEvent(EVENT_STOP_PLAYER));
    settle();
    EXPECT_EQ(PlayerEngine::instance()->getCurrentAddress(), "");
    ASSERT_TRUE(Events::postEvent(EVENT_BITRATE, 300000));
    settle();
    EXPECT_EQ(PlayerEngine::instance()->getCurrentAddress(), "") << "no table and no alternate address: nothing plays";

    PlayerHandler loose;
    Event stopEvent(EVENT_STOP_PLAYER);
    EXPECT_FALSE(loose.handleEvent(&stopEvent)) << "no control";
    EXPECT_FALSE(loose.handleEvent(nullptr));
}

// The interactive button handler reports a select with the focus and a tap inside, naming the
// button; no layout attaches it.
TEST_F(StreamingHandlers, TheInteractiveButtonHandler)
{
    begin();
    watch(live());
    auto* button = Control::createControl(CONTROL_BUTTON, "Interactive 1", 10, 10, 50, 20, screen(),
                                          new InteractiveButtonHandler(), 0);
    ASSERT_NE(button, nullptr);
    Event select(EVENT_SELECT_PRESSED);
    EXPECT_TRUE(button->handleEvent(&select));
    Event outside(EVENT_TAP);
    outside.addParam(200);
    outside.addParam(200);
    outside.addParam(0);
    EXPECT_FALSE(button->handleEvent(&outside));
    Event inside(EVENT_TAP);
    inside.addParam(button->getX() + 5);
    inside.addParam(button->getY() + 5);
    inside.addParam(0);
    EXPECT_TRUE(button->handleEvent(&inside));
    ASSERT_EQ(boxes.records().size(), 2u);
    EXPECT_EQ(boxes.records()[0].text, "Interactive 1");
    EXPECT_EQ(boxes.records()[0].caption, "Interactive Button Select");
    EXPECT_EQ(boxes.records()[1].caption, "Interactive Button Tap");
    EXPECT_EQ(screen()->getFocus(), button);
}

// Full screen survives the application going and coming back: the activation fills the display again.
TEST_F(StreamingHandlers, AnActivationRestoresFullScreen)
{
    withTaskBar = true;
    begin(240, 320, {{"AllowStreamingInBackground", "1"}});
    watch(live());
    ASSERT_TRUE(Events::postEvent(EVENT_FULLSCREEN));
    settle();
    ASSERT_TRUE(streaming()->isFullscreen());
    // Another program showed the task bar and moved the window meanwhile.
    plat::shFullScreen(window, plat::SHFS_SHOWTASKBAR);
    plat::moveWindow(window, 0, plat::TASK_BAR_HEIGHT, 320, 240 - plat::TASK_BAR_HEIGHT, true);
    ASSERT_TRUE(plat::postMessage(window, plat::WM_ACTIVATE, plat::WA_ACTIVE, 0));
    settle();
    EXPECT_FALSE(taskBarShown());
    EXPECT_EQ(mainRect().top, 0);
    EXPECT_EQ(mainRect().bottom, 240);
}

} // namespace
