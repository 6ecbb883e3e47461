// The whole client as a user meets it, at each display size: against the test service on
// loopback over TLS with the real media engine, driven by keys and taps alone, each step's frame
// kept. Each size is a test of its own, with the secure port to itself.
#include "EndToEndFixture.h"

#include "ActivityZone.h"
#include "CheckBox.h"
#include "PremiumContentSubScreen.h"
#include "PremiumPurchaseConfirmScreen.h"
#include "PremiumPurchaseScreen.h"
#include "PremiumPurchaseUnsubScreen.h"
#include "SettingsScreen.h"
#include "StreamingScreenLayout.h"
#include "SubscriptionItem.h"

#include "plat/MenuBar.h"

namespace {

constexpr const char* MOVIES = "zv.premium.movies";

struct EndToEnd : EndToEndFixture, ::testing::WithParamInterface<DisplaySize> {
    void SetUp() override
    {
        claimSecurePort(300);
        EndToEndFixture::SetUp();
        // A break timer short enough to wait for: the question after 30 s, the guide after 60 s.
        answer("breakTimerConfig.xml", R"(<breakTimerConfigResponse warning="30" shutdown="60"/>)");
        startSecureService();
    }

    StreamingScreen* streaming() const { return screenAs<StreamingScreen>(); }
    StreamingScreenLayout* video() const { return dynamic_cast<StreamingScreenLayout*>(layout()); }
    // The part of the video window above the activity zone's window, in display coordinates.
    plat::WindowRect videoAboveZone() const
    {
        plat::WindowRect rect = videoRect();
        if (video() && video()->getActivityZone() && plat::isWindowVisible(video()->getActivityZone()->getWindow()))
            rect.bottom = std::min(rect.bottom, plat::windowRect(video()->getActivityZone()->getWindow()).top);
        return rect;
    }
    bool fullScreens() const { return GetParam().width != GetParam().height; }
    bool hasMiniGuide() const { return GetParam().width != 240 || GetParam().height != 240; }
    bool reaches(ScreenType type)
    {
        return waitReal([this, type] { return onScreen(type); });
    }
    // The stream plays and its pictures fill the video above the zone.
    void expectPictures(const std::string& name)
    {
        ASSERT_TRUE(picturesFlow()) << playing();
        EXPECT_TRUE(testPattern(step(GetParam(), name), videoAboveZone())) << name;
    }
    // The guide's row with that name, moved to by the arrow keys from the current row.
    void selectRow(const std::string& name)
    {
        for (int i = 0; i < 8 && selectedName() != name; ++i)
            press(plat::VK_DOWN);
        ASSERT_EQ(selectedName(), name);
    }

    void firstRun(const DisplaySize& size);
    void browse(const DisplaySize& size);
    void watchLive(const DisplaySize& size);
    void muteAndFullScreen(const DisplaySize& size);
    void miniGuide(const DisplaySize& size);
    void stillWatching(const DisplaySize& size);
    void buyAndWatch(const DisplaySize& size);
    void cancel(const DisplaySize& size);
    void helpAndSettings(const DisplaySize& size);
    void exitApp(const DisplaySize& size);
    void laterRun(const DisplaySize& size);
};

// Data warning, sign-up, the welcome clip to its end, the main menu.
void EndToEnd::firstRun(const DisplaySize& size)
{
    fault("times 20 nopart upgradeServiceRequest"); // no question on the first run
    startClient(size, {{"FTR", "1"}});
    show(SCREEN_DATA_WARNING);
    ASSERT_TRUE(onScreen(SCREEN_DATA_WARNING));
    EXPECT_GT(coloursIn(step(size, "data-warning"), 30, size.height - 30), 2u);
    press(plat::VK_F2); // "Continue"
    ASSERT_TRUE(waitReal([this] { return onScreen(SCREEN_SPLASH) || onScreen(SCREEN_STREAMING); }))
        << "still on " << Utils::getCurrentScreen();
    if (onScreen(SCREEN_SPLASH))
        step(size, "sign-in");
    ASSERT_TRUE(waitReal([this] { return onScreen(SCREEN_STREAMING) && !playing().empty(); }));
    EXPECT_EQ(playing(), service->media()->clipsBase() + "/clips/welcome.ogv");
    ASSERT_TRUE(picturesFlow());
    EXPECT_TRUE(testPattern(step(size, "welcome-clip"), videoRect())) << size.name();
    ASSERT_TRUE(reaches(SCREEN_MAIN_MENU)) << "the end of the clip";
    const bool listed = waitReal([this] {
        auto* list = control<ListBox>("list");
        return list && list->getItems() == 4;
    });
    EXPECT_GT(coloursIn(step(size, "main-menu"), 30, size.height - 30), 4u);
    ASSERT_TRUE(listed) << "the service's bookmarks";
    EXPECT_EQ(control<ListBox>("list")->getCurrentItem()->textBox->getText(), "Zorvetta News");
    const std::vector<std::string> sent = requests();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 3),
              (std::vector<std::string>{"startSessionRequest", "authorizationRequest", "newAccountRequest"}));
    expectNoBoxes(size);
}

// A bookmark into the guide, three levels of folders down and back up again.
void EndToEnd::browse(const DisplaySize& size)
{
    pressTimes(plat::VK_DOWN, 2); // "Entertainment"
    press(plat::VK_RETURN);
    ASSERT_TRUE(waitReal([this] { return onScreen(SCREEN_GUIDE) && Guide::getLineup(0, -1) != nullptr; }));
    ASSERT_TRUE(waitReal([this] { return selectedName() == "Entertainment"; })) << selectedName();
    step(size, "guide");
    press(plat::VK_RETURN);
    ASSERT_TRUE(waitReal([] { return Guide::getLineupId() == 20 && Guide::getLineup(20, 0) != nullptr; }));
    ASSERT_TRUE(waitReal([this] { return selectedName() == "Comedy Hub"; })) << selectedName();
    step(size, "folder-1");
    pressTimes(plat::VK_DOWN, 3); // "Music & Radio"
    ASSERT_EQ(selectedName(), "Music & Radio");
    press(plat::VK_RETURN);
    ASSERT_TRUE(waitReal([] { return Guide::getLineupId() == 21 && Guide::getLineup(21, 20) != nullptr; }));
    ASSERT_TRUE(waitReal([this] { return selectedName() == "Radio Talk"; })) << selectedName();
    pressTimes(plat::VK_DOWN, 2); // "Classics"
    ASSERT_EQ(selectedName(), "Classics");
    press(plat::VK_RETURN);
    ASSERT_TRUE(waitReal([] { return Guide::getLineupId() == 22 && Guide::getLineup(22, 21) != nullptr; }));
    ASSERT_TRUE(waitReal([this] { return selectedName() == "Classic Hits"; })) << selectedName();
    step(size, "folder-3");
    for (int expected : {21, 20, 0}) {
        press(plat::VK_F1); // "Back"
        ASSERT_TRUE(waitReal([expected] { return Guide::getLineupId() == expected; })) << expected;
    }
    EXPECT_TRUE(onScreen(SCREEN_GUIDE));
    step(size, "folders-back");
}

// The live channel below the folders, with its programmes and its address, chosen by keys.
void EndToEnd::watchLive(const DisplaySize& size)
{
    selectRow("Zorvetta News");
    auto* view = control<GuideView>("view");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitReal([view] { return view->getSelectedChannel() && !view->getSelectedChannel()->url.empty(); }))
        << "the grid asks for the details of the hours it shows";
    step(size, "guide-live-channel");
    press(plat::VK_RETURN);
    ASSERT_TRUE(reaches(SCREEN_STREAMING));
    ASSERT_TRUE(waitReal([] { return !playing().empty(); }));
    EXPECT_EQ(playing().rfind(service->media()->liveBase() + "/live/news-", 0), 0u) << playing();
    EXPECT_NE(playing().find("?vid=" + setting("VID")), std::string::npos) << playing();
    expectPictures("live-channel");
    expectNoBoxes(size);
}

// "Mute" in the options menu, which then offers "Unmute"; full screen where the display allows
// it, left again by the back key or a tap on the video.
void EndToEnd::muteAndFullScreen(const DisplaySize& size)
{
    chooseOption("Mute");
    ASSERT_TRUE(waitReal([this] { return streaming()->isMuted(); }));
    ASSERT_TRUE(waitReal([] { return PlayerEngine::instance()->mediaPlayer()->mute(); })) << "the sound is off";
    press(plat::VK_F2);
    ASSERT_NE(plat::openMenu(), nullptr);
    EXPECT_GT(coloursIn(step(size, "options-unmute"), 0, size.height), 8u);
    press(plat::VK_ESCAPE); // closes the menu, and does nothing more
    EXPECT_EQ(plat::openMenu(), nullptr);
    EXPECT_TRUE(onScreen(SCREEN_STREAMING));
    EXPECT_TRUE(streaming()->isMuted());
    EXPECT_EQ(hasOption("Full Screen"), fullScreens());
    if (!fullScreens())
        return;
    const plat::WindowRect windowed = plat::windowRect(window);
    chooseOption("Full Screen");
    ASSERT_TRUE(waitReal([this] { return streaming()->isFullscreen(); }));
    EXPECT_EQ(plat::Display::width(), 320) << "turned to landscape";
    ASSERT_TRUE(waitReal([] { return playing().find("-320?") != std::string::npos; })) << "the larger stream";
    ASSERT_TRUE(picturesFlow());
    EXPECT_TRUE(testPattern(step(size, "full-screen"), {0, 0, 320, 150})) << "the video fills the display";
    if (size.width < size.height)
        press(plat::VK_ESCAPE); // any key leaves it, the back key too
    else
        tap(160, 60);
    ASSERT_TRUE(waitReal([this] { return !streaming()->isFullscreen(); }));
    EXPECT_EQ(plat::Display::width(), size.width);
    const plat::WindowRect back = plat::windowRect(window);
    EXPECT_EQ(std::tie(back.left, back.top, back.right, back.bottom),
              std::tie(windowed.left, windowed.top, windowed.right, windowed.bottom));
    ASSERT_TRUE(waitReal([] { return playing().find("-240?") != std::string::npos; }));
    EXPECT_TRUE(streaming()->isMuted()) << "still muted";
    expectPictures("full-screen-back");
}

// Up opens the mini guide on the playing channel, down moves through it, a tap on the video
// closes it. The 240x240 layout has none.
void EndToEnd::miniGuide(const DisplaySize& size)
{
    press(plat::VK_UP);
    if (!hasMiniGuide()) {
        EXPECT_EQ(video()->getMiniGuide(), nullptr);
        EXPECT_FALSE(video()->getActivityZone() && video()->getActivityZone()->getMiniguideActive());
        return;
    }
    ActivityZone* zone = video()->getActivityZone();
    ASSERT_TRUE(waitReal([zone] { return zone->getMiniguideActive(); }));
    GuideView* mini = video()->getMiniGuide();
    ASSERT_NE(mini, nullptr);
    ASSERT_NE(mini->getSelectedChannel(), nullptr);
    EXPECT_EQ(mini->getSelectedChannel()->name, "Zorvetta News") << "opens on the playing channel";
    const plat::WindowRect zoneRect = plat::windowRect(zone->getWindow());
    EXPECT_GT(coloursIn(step(size, "mini-guide"), zoneRect.top, zoneRect.bottom), 8u);
    press(plat::VK_DOWN);
    ASSERT_NE(mini->getSelectedChannel(), nullptr);
    EXPECT_NE(mini->getSelectedChannel()->name, "Zorvetta News");
    tap(size.width / 2, videoAboveZone().top + 20);
    ASSERT_TRUE(waitReal([zone] { return !zone->getMiniguideActive(); }));
    EXPECT_EQ(playing().find(service->media()->liveBase() + "/live/news-"), 0u) << "the same channel plays on";
}

// Without a key for the warning period the screen asks whether anyone is still watching;
// select answers it. Left unanswered, the guide follows at the end of the shut-down period.
void EndToEnd::stillWatching(const DisplaySize& size)
{
    // The client's clock moves on by seconds, at most ten times as fast as the real one that the
    // stream plays on, so that the player's checks still see its pictures move.
    auto moveOnUntil = [this](int seconds, const std::function<bool()>& done) {
        for (int i = 0; i < seconds * 10 && !done(); ++i) {
            settle(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    };
    auto prompted = [this] { return streaming() && streaming()->isPromptShown(); };
    ASSERT_TRUE(moveOnUntil(35, prompted));
    if (size.width == 240 && size.height == 240) {
        step(size, "still-watching"); // this layout has no zone to ask in
    } else {
        EXPECT_EQ(video()->getActivityZone()->getZoneText(), video()->promptText());
        const plat::WindowRect zoneRect = plat::windowRect(video()->getActivityZone()->getWindow());
        EXPECT_GT(coloursIn(step(size, "still-watching"), zoneRect.top, zoneRect.bottom), 2u);
    }
    press(plat::VK_RETURN);
    EXPECT_FALSE(streaming()->isPromptShown()) << "answered";
    EXPECT_TRUE(onScreen(SCREEN_STREAMING));
    EXPECT_FALSE(moveOnUntil(25, prompted)) << "asked again too soon";
    ASSERT_TRUE(moveOnUntil(10, prompted)) << "asked again the warning period after the answer";
    ASSERT_TRUE(moveOnUntil(35, [this] { return onScreen(SCREEN_GUIDE); })) << "nobody answered";
    EXPECT_EQ(playing(), "") << "the stream stopped";
    step(size, "nobody-watching");
    expectNoBoxes(size);
}

// The premium folder's channel offers its package: its preview clip, then the purchase, and
// "Done" plays the bought channel.
void EndToEnd::buyAndWatch(const DisplaySize& size)
{
    if (Guide::getLineupId() != 0) {
        press(plat::VK_F1);
        ASSERT_TRUE(waitReal([] { return Guide::getLineupId() == 0; }));
    }
    press(plat::VK_UP);
    for (int i = 0; i < 8 && selectedName() != "Premium"; ++i)
        press(plat::VK_UP);
    ASSERT_EQ(selectedName(), "Premium");
    press(plat::VK_RETURN);
    ASSERT_TRUE(waitReal([this] { return Guide::getLineupId() == 30 && selectedName() == "Cinema One"; }))
        << selectedName() << " in " << Guide::getLineupId();
    ASSERT_TRUE(waitReal([] {
        const ChannelInfo* preview = Guide::findPreviewChannel(310);
        return preview && !preview->url.empty();
    })) << "the preview's address";
    EXPECT_TRUE(waitReal([this] {
        auto* view = control<GuideView>("view");
        return view && view->getSelectedProgram();
    })) << "the channel's programmes";
    step(size, "guide-premium");
    press(plat::VK_RETURN);
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE));
    auto* purchase = screenAs<PremiumPurchaseScreen>();
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->getPackageDisplayName(), "Movie Pack");
    ASSERT_TRUE(purchase->hasPreview());
    EXPECT_GT(coloursIn(step(size, "purchase"), 30, size.height - 30), 4u);

    press(plat::VK_LEFT); // "Preview"
    press(plat::VK_RETURN);
    ASSERT_TRUE(reaches(SCREEN_STREAMING));
    ASSERT_TRUE(waitReal([] { return !playing().empty(); }));
    EXPECT_EQ(playing(), service->media()->clipsBase() + "/clips/preview.ogv");
    EXPECT_EQ(screen()->softkey->getLeftItems().front()->label, "Done");
    expectPictures("preview");
    press(plat::VK_F1); // "Done"
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE));

    press(plat::VK_RIGHT); // "Subscribe"
    press(plat::VK_RETURN);
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_CONFIRM));
    EXPECT_EQ(screenAs<PremiumPurchaseConfirmScreen>()->getConfirmationText(),
              "You have successfully subscribed to Movie Pack.");
    EXPECT_EQ(service->subscriptions(KeloService::getInstance()->getUserId()), std::vector<std::string>{MOVIES});
    // The confirmation has no 240x240 layout: there its soft key alone moves on.
    const bool square = size.width == 240 && size.height == 240;
    EXPECT_EQ(coloursIn(step(size, "bought"), 30, size.height - 30) > 2u, !square);
    ASSERT_TRUE(waitReal([] { return !Guide::getLineup(30, 0)->getChannelById(301)->url.empty(); }))
        << "the bought channel's address";
    press(plat::VK_F1); // "Done"
    ASSERT_TRUE(reaches(SCREEN_STREAMING));
    ASSERT_TRUE(waitReal([] { return !playing().empty(); }));
    EXPECT_EQ(playing().rfind(service->media()->liveBase() + "/live/cinema1-", 0), 0u) << playing();
    expectPictures("bought-channel");
    expectNoBoxes(size);
}

// The subscriptions list holds the package; its row opens the cancellation, which the service
// takes, and the next visit lists nothing.
void EndToEnd::cancel(const DisplaySize& size)
{
    chooseOption("Subscriptions");
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_CONTENT_SUB));
    auto* list = screenAs<PremiumContentSubScreen>();
    ASSERT_TRUE(waitReal([list] { return list->getRequestStatus() == PremiumContentSubScreen::REQUEST_ANSWERED; }));
    ASSERT_EQ(list->getSubscriptionItems().size(), 1u);
    EXPECT_EQ(list->getSubscriptionItems()[0]->displayName, "Movie Pack");
    EXPECT_GT(coloursIn(step(size, "subscriptions"), 30, size.height - 30), 2u);
    press(plat::VK_RETURN);
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_UNSUB));
    EXPECT_EQ(screenAs<PremiumPurchaseUnsubScreen>()->getPackageName(), MOVIES);
    EXPECT_GT(coloursIn(step(size, "unsubscribe"), 30, size.height - 30), 2u);
    press(plat::VK_RETURN);
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_CONFIRM));
    EXPECT_EQ(screenAs<PremiumPurchaseConfirmScreen>()->getConfirmationText(),
              "You have successfully unsubscribed from Movie Pack.");
    EXPECT_TRUE(service->subscriptions(KeloService::getInstance()->getUserId()).empty());
    step(size, "unsubscribed");
    press(plat::VK_F1); // "Done"
    ASSERT_TRUE(reaches(SCREEN_MAIN_MENU));
    chooseOption("Subscriptions");
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_CONTENT_SUB));
    list = screenAs<PremiumContentSubScreen>();
    ASSERT_TRUE(waitReal([list] { return list->getRequestStatus() == PremiumContentSubScreen::REQUEST_ANSWERED; }));
    EXPECT_TRUE(list->getSubscriptionItems().empty());
    EXPECT_EQ(list->getScreenText(), "You do not have additional subscriptions at this time.");
    step(size, "no-subscriptions");
    expectNoBoxes(size);
}

// Help plays the welcome movie; the settings are changed and "Done" keeps them.
void EndToEnd::helpAndSettings(const DisplaySize& size)
{
    chooseOption("Shortcuts");
    ASSERT_TRUE(reaches(SCREEN_MAIN_MENU));
    chooseOption("Help");
    ASSERT_TRUE(reaches(SCREEN_HELP));
    EXPECT_GT(coloursIn(step(size, "help"), 30, size.height - 30), 4u);
    press(plat::VK_RETURN); // "Play Welcome Movie"
    ASSERT_TRUE(reaches(SCREEN_STREAMING));
    ASSERT_TRUE(waitReal([] { return !playing().empty(); }));
    EXPECT_EQ(playing(), service->media()->clipsBase() + "/clips/welcome.ogv");
    expectPictures("help-welcome-movie");
    press(plat::VK_F1); // "Done"
    ASSERT_TRUE(reaches(SCREEN_HELP)) << "back where it was started";

    chooseOption("Settings");
    ASSERT_TRUE(reaches(SCREEN_SETTINGS));
    auto ticked = [this](const char* row) {
        auto* box = control<CheckBox>(row);
        return box && box->getState() == CHECKBOX_CHECKED;
    };
    EXPECT_FALSE(ticked("fullScreen"));
    EXPECT_FALSE(ticked("background"));
    press(plat::VK_RETURN); // full screen by default
    press(plat::VK_DOWN);
    press(plat::VK_RETURN); // playing in the background
    EXPECT_TRUE(ticked("fullScreen"));
    EXPECT_TRUE(ticked("background"));
    EXPECT_GT(coloursIn(step(size, "settings-changed"), 30, size.height - 30), 4u);
    press(plat::VK_F1); // "Done"
    ASSERT_TRUE(reaches(SCREEN_HELP));
    EXPECT_EQ(setting("AllowStreamingInBackground"), "1");
    expectNoBoxes(size);
}

// "Exit" in the options menu ends the application: the exit reaches the main window.
void EndToEnd::exitApp(const DisplaySize& size)
{
    press(plat::VK_ESCAPE); // no screen steps back with the back key
    EXPECT_TRUE(onScreen(SCREEN_HELP));
    press(plat::VK_F2);
    step(size, "options-exit");
    press(plat::VK_ESCAPE);
    chooseOption("Exit");
    ASSERT_TRUE(waitReal([this] { return exited; }));
}

// A later start: the cached menu and guide at once, one batch of two sign-in requests, the
// settings as they were left.
void EndToEnd::laterRun(const DisplaySize& size)
{
    stop();
    service->reset();
    startClient(size, {{"NoDataWarningAtStartup", "1"}});
    show(SCREEN_SPLASH);
    ASSERT_TRUE(reaches(SCREEN_MAIN_MENU));
    auto* list = control<ListBox>("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItems(), 4) << "the cached menu, shown at once";
    step(size, "later-run-main-menu");
    ASSERT_TRUE(service->waitForRequests(1, std::chrono::seconds(5)));
    const auto batches = service->received();
    ASSERT_FALSE(batches.empty());
    EXPECT_EQ(batches.front().elements, (std::vector<std::string>{"startSessionRequest", "authorizationRequest"}));

    // The sign-in's answers in, the menu refilled from the service's: then a bookmark.
    ASSERT_TRUE(waitReal([] {
        const KeloService* client = KeloService::getInstance();
        return client->getQueuedCount() == 0 && client->getInFlightCount() == 0;
    }));
    settle(100);
    list = control<ListBox>("list");
    for (int i = 0; i < 4 && list->getCurrentItem()->textBox->getText() != "Entertainment"; ++i)
        press(plat::VK_DOWN);
    ASSERT_EQ(list->getCurrentItem()->textBox->getText(), "Entertainment");
    press(plat::VK_RETURN);
    ASSERT_TRUE(onScreen(SCREEN_GUIDE));
    EXPECT_NE(selectedName(), "") << "the cached guide, shown at once";
    EXPECT_TRUE(waitReal([this] { return selectedName() == "Entertainment"; })) << selectedName();
    step(size, "later-run-guide");

    chooseOption("Settings");
    ASSERT_TRUE(reaches(SCREEN_SETTINGS));
    for (const char* row : {"fullScreen", "background"}) {
        auto* box = control<CheckBox>(row);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getState(), CHECKBOX_CHECKED) << row << " kept";
    }
    EXPECT_EQ(setting("FullScreenModeByDefault"), "1");
    EXPECT_EQ(setting("AllowStreamingInBackground"), "1");
    step(size, "later-run-settings");
    expectNoBoxes(size);
}

TEST_P(EndToEnd, AUsersWalk)
{
    const DisplaySize& size = GetParam();
    for (auto part : {&EndToEnd::firstRun, &EndToEnd::browse, &EndToEnd::watchLive, &EndToEnd::muteAndFullScreen,
                      &EndToEnd::miniGuide, &EndToEnd::stillWatching, &EndToEnd::buyAndWatch, &EndToEnd::cancel,
                      &EndToEnd::helpAndSettings, &EndToEnd::exitApp, &EndToEnd::laterRun}) {
        (this->*part)(size);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EndToEnd, ::testing::ValuesIn(displaySizes),
                         [](const auto& info) { return "d" + info.param.name(); });

} // namespace
