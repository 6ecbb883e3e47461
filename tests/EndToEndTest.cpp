// The whole client as a user meets it, at each display size: against the test service on
// loopback over TLS with the real media engine, driven by keys alone, each step's frame kept.
#include "ScreenFlowFixture.h"

#include "GuideChannel.h"
#include "GuideView.h"
#include "ListBox.h"
#include "MediaServer.h"
#include "Network.h"
#include "PlayerEngine.h"
#include "StreamingScreen.h"
#include "TestCertificates.h"

#include "plat/Http.h"
#include "plat/MediaPlayer.h"
#include "plat/Png.h"
#include "plat/Presentation.h"

#include <set>

namespace {

struct DisplaySize {
    int width;
    int height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
constexpr DisplaySize sizes[] = {{240, 320}, {240, 240}, {320, 240}, {320, 320}};

struct EndToEnd : ScreenFlowFixture {
    void SetUp() override
    {
        ScreenFlowFixture::SetUp();
        ScreenManager::setConstructor(SCREEN_STREAMING, StreamingScreen::make); // the real one
        std::string error;
        auto certificates = kelosvc::makeTestCertificates(root.string() + "-certs", error);
        ASSERT_TRUE(certificates) << error;
        plat::HttpSession::setCertificateAuthorities(certificates->authority.string());
        kelosvc::Options options;
        options.fixtures = fixtures;
        options.port = Network::SECURE_PORT; // the client speaks TLS to this port alone
        options.certFile = certificates->localhostCert.string();
        options.keyFile = certificates->localhostKey.string();
        options.mediaDir = std::filesystem::path(ZORVETTA_BINARY_DIR) / "test-media";
        service = std::make_unique<kelosvc::Service>(options);
        ASSERT_TRUE(service->start(error)) << error << " (is another test service on the secure port?)";
        host = "localhost:" + std::to_string(Network::SECURE_PORT);
    }
    void TearDown() override
    {
        ScreenFlowFixture::TearDown();
        plat::HttpSession::setCertificateAuthorities("");
        (void)plat::selectMediaEngine(plat::MediaEngine::Simulated);
        std::filesystem::remove_all(root.string() + "-certs");
    }

    void startClient(const DisplaySize& size, const std::map<std::string, std::string>& settings)
    {
        start(size.width, size.height, settings);
        std::string why;
        ASSERT_TRUE(plat::selectMediaEngine(plat::MediaEngine::Real, &why)) << why;
    }
    bool onScreen(ScreenType type) const { return Utils::getCurrentScreen() == type && screen(); }
    static std::string playing()
    {
        PlayerEngine* engine = PlayerEngine::instance();
        return engine ? engine->getCurrentAddress() : std::string();
    }
    bool picturesFlow()
    {
        PlayerEngine* engine = PlayerEngine::instance();
        if (!engine || !engine->mediaPlayer() || !waitReal([engine] { return engine->isPlayedOk(); }))
            return false;
        const uint64_t before = engine->mediaPlayer()->framesDrawn();
        return waitReal([engine, before] { return engine->mediaPlayer()->framesDrawn() >= before + 5; });
    }
    // Keeps the frame of a step as size-NN-name.png; the composed frame for pixel checks.
    plat::Surface step(const DisplaySize& size, const std::string& name)
    {
        settle(100);
        plat::Surface frame = plat::composeFrame();
        std::filesystem::path dir = std::filesystem::path(ZORVETTA_BINARY_DIR) / "test-frames" / "end-to-end";
        std::filesystem::create_directories(dir);
        char number[8];
        std::snprintf(number, sizeof number, "%02d", ++steps);
        EXPECT_EQ(plat::writePngFile((dir / (size.name() + "-" + number + "-" + name + ".png")).string(), frame), "");
        return frame;
    }
    // The colour bars of the test pattern: many colours, little black.
    static bool testPattern(const plat::Surface& frame, plat::WindowRect area)
    {
        std::set<uint32_t> colours;
        size_t lit = 0, all = 0;
        for (int y = std::max(area.top, 0); y < std::min(area.bottom, frame.height); ++y)
            for (int x = std::max(area.left, 0); x < std::min(area.right, frame.width); ++x, ++all) {
                const uint32_t pixel = frame.row(y)[x] & 0xFFFFFFu;
                colours.insert(pixel & 0xF0F0F0u);
                lit += pixel != 0;
            }
        return colours.size() >= 6 && all > 0 && static_cast<double>(lit) / static_cast<double>(all) > 0.6;
    }
    // Distinct colours in a band of the frame: a screen that drew something, not an empty fill.
    static size_t coloursIn(const plat::Surface& frame, int top, int bottom)
    {
        std::set<uint32_t> colours;
        for (int y = std::max(top, 0); y < std::min(bottom, frame.height); ++y)
            for (int x = 0; x < frame.width; ++x)
                colours.insert(frame.row(y)[x] & 0xFFFFFFu);
        return colours.size();
    }
    plat::WindowRect videoRect() const { return plat::windowRect(PlayerEngine::instance()->getVideoWindow()); }
    std::string selectedName()
    {
        auto* view = control<GuideView>("view");
        GuideChannel* selected = view ? view->getSelectedChannel() : nullptr;
        return selected ? selected->name : std::string();
    }
    void pressTimes(unsigned key, int times)
    {
        for (int i = 0; i < times; ++i)
            press(key);
    }
    void expectNoBoxes(const DisplaySize& size)
    {
        for (size_t i = boxesSeen; i < boxes.records().size(); ++i)
            ADD_FAILURE() << size.name() << ": " << boxes.records()[i].caption << ": " << boxes.records()[i].text;
        boxesSeen = boxes.records().size();
    }

    void firstRun(const DisplaySize& size);
    void browse(const DisplaySize& size);
    void laterRun(const DisplaySize& size);

    int steps = 0;
    size_t boxesSeen = 0;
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
    for (const DisplaySize& size : sizes) {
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
