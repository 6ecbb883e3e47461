// The whole client as a user meets it, at each display size: against the test service on
// loopback over TLS with the real media engine, driven by keys alone, each step's frame kept.
#include "EndToEndFixture.h"

namespace {

struct EndToEnd : EndToEndFixture {
    void SetUp() override
    {
        EndToEndFixture::SetUp();
        startSecureService();
    }

    void firstRun(const DisplaySize& size);
    void browse(const DisplaySize& size);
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
    ASSERT_TRUE(waitReal([this] { return onScreen(SCREEN_MAIN_MENU); })) << "the end of the clip";
    const bool listed = waitReal([this] {
        auto* list = control<ListBox>("list");
        return list && list->getItems() == 4;
    });
    EXPECT_GT(coloursIn(step(size, "main-menu"), 30, size.height - 30), 4u);
    if (!listed) {
        for (const kelosvc::Received& r : service->received())
            ADD_FAILURE() << "sent: " << r.body.substr(60, 400);
        press(plat::VK_F1);
        ADD_FAILURE() << "after a key: " << waitReal([this] {
            auto* list = control<ListBox>("list");
            return list && list->getItems() == 4;
        }, std::chrono::seconds(5));
    }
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

// A later start: the cached menu at once, one batch of two sign-in requests.
void EndToEnd::laterRun(const DisplaySize& size)
{
    stop();
    service->reset();
    startClient(size, {{"NoDataWarningAtStartup", "1"}});
    show(SCREEN_SPLASH);
    ASSERT_TRUE(waitReal([this] { return onScreen(SCREEN_MAIN_MENU); }));
    auto* list = control<ListBox>("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItems(), 4) << "the cached menu, shown at once";
    step(size, "later-run-main-menu");
    ASSERT_TRUE(service->waitForRequests(1, std::chrono::seconds(5)));
    const auto batches = service->received();
    ASSERT_FALSE(batches.empty());
    EXPECT_EQ(batches.front().elements, (std::vector<std::string>{"startSessionRequest", "authorizationRequest"}));
    expectNoBoxes(size);
}

TEST_F(EndToEnd, AUsersWalkAtEveryDisplaySize)
{
    for (const DisplaySize& size : displaySizes) {
        SCOPED_TRACE(size.name());
        steps = 0;
        stop();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        service->reset();
        firstRun(size);
        if (!HasFatalFailure())
            browse(size);
        if (!HasFatalFailure())
            laterRun(size);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
