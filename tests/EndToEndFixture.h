#pragma once

// The whole client as a user meets it: the real streaming screen and media engine against the
// test service, driven by keys alone, each step's frame kept in the build tree.
#include "ScreenFlowFixture.h"
#include "SecurePort.h"
#include "TestPattern.h"

#include "GuideChannel.h"
#include "Softkey.h"
#include "GuideView.h"
#include "ListBox.h"
#include "MediaServer.h"
#include "Network.h"
#include "PlayerEngine.h"
#include "StreamingScreen.h"
#include "TestCertificates.h"

#include "plat/Http.h"
#include "plat/MediaPlayer.h"
#include "plat/MessageBox.h"
#include "plat/Png.h"
#include "plat/Presentation.h"
#include "plat/Timer.h"

#include <algorithm>
#include <set>


struct DisplaySize {
    int width;
    int height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
// How a test's parameter reads in test lists and failures.
inline void PrintTo(const DisplaySize& size, std::ostream* out) { *out << size.name(); }
inline constexpr DisplaySize displaySizes[] = {{240, 320}, {240, 240}, {320, 240}, {320, 320}};

struct EndToEndFixture : ScreenFlowFixture {
    void SetUp() override
    {
        ScreenFlowFixture::SetUp();
        ScreenManager::setConstructor(SCREEN_STREAMING, StreamingScreen::make); // the real one
        clock.setEpochSeconds(walkEpoch);
    }
    void TearDown() override
    {
        ScreenFlowFixture::TearDown();
        plat::HttpSession::setCertificateAuthorities("");
        (void)plat::selectMediaEngine(plat::MediaEngine::Simulated);
        std::filesystem::remove_all(root.string() + "-certs");
        securePort.reset();
    }
    // Takes the one port the client speaks TLS to, before the test starts anything (see
    // SecurePort); the test then has limitSeconds.
    void claimSecurePort(int limitSeconds)
    {
        securePort = std::make_unique<SecurePort>(limitSeconds);
        RecordProperty("securePort", securePort->way() == SecurePort::Way::OwnNetwork ? "own network" : "lock file");
    }
    // The service over TLS on that port, with its media.
    void startSecureService()
    {
        ASSERT_NE(securePort, nullptr) << "the secure port was not claimed";
        std::string error;
        auto certificates = kelosvc::makeTestCertificates(root.string() + "-certs", error);
        ASSERT_TRUE(certificates) << error;
        plat::HttpSession::setCertificateAuthorities(certificates->authority.string());
        kelosvc::Options options;
        options.fixtures = fixtures;
        options.port = Network::SECURE_PORT;
        options.certFile = certificates->localhostCert.string();
        options.keyFile = certificates->localhostKey.string();
        options.mediaDir = std::filesystem::path(ZORVETTA_BINARY_DIR) / "test-media";
        options.epoch = walkEpoch;
        // A port just given up may stay held for up to a minute by the connections it served.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        bool started = false;
        while (!started && std::chrono::steady_clock::now() < deadline) {
            service = std::make_unique<kelosvc::Service>(options);
            started = service->start(error);
            if (!started)
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        ASSERT_TRUE(started) << error << " (is another test service on the secure port?)";
        host = "localhost:" + std::to_string(Network::SECURE_PORT);
    }

    // The service over plain HTTP on a free port, with its media.
    void startServiceWithMedia()
    {
        kelosvc::Options options;
        options.fixtures = fixtures;
        options.keepAliveSeconds = 1;
        options.mediaDir = std::filesystem::path(ZORVETTA_BINARY_DIR) / "test-media";
        options.epoch = walkEpoch;
        service = std::make_unique<kelosvc::Service>(options);
        std::string error;
        ASSERT_TRUE(service->start(error)) << error;
        host = service->hostAndPort();
    }
    // The client with the program's clock functions on the walk's clock, which starts on the
    // service's evening, so that the guide shows its hours and asks for their programmes.
    void startClient(const DisplaySize& size, const std::map<std::string, std::string>& settings)
    {
        start(size.width, size.height, settings);
        installClockFunctions();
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
        EXPECT_EQ(plat::writePngFile(nextStepFile(size, name), frame), "");
        return frame;
    }
    // Keeps the frame of the next message box, drawn over the screen, as a step: a timer of the
    // box's own modal loop takes it while the box is up (the box needs a scripted answer that
    // leaves it up a while).
    void stepAtNextBox(const DisplaySize& size, const std::string& name)
    {
        boxStepFile() = nextStepFile(size, name);
        ASSERT_NE(plat::setTimer(window, boxStepTimer, 20,
                                 [](plat::HWND w, unsigned, uintptr_t id, uint32_t) {
                                     if (!plat::isMessageBoxUp())
                                         return;
                                     (void)plat::killTimer(w, id);
                                     EXPECT_EQ(plat::writePngFile(boxStepFile(), plat::composeFrame()), "");
                                 }),
                  0u);
    }
    std::string nextStepFile(const DisplaySize& size, const std::string& name)
    {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", ++steps);
        return (stepDirectory() / (size.name() + "-" + number + "-" + name + ".png")).string();
    }
    static std::filesystem::path stepDirectory()
    {
        std::filesystem::path dir = std::filesystem::path(ZORVETTA_BINARY_DIR) / "test-frames" / "end-to-end";
        std::filesystem::create_directories(dir);
        return dir;
    }
    static std::string& boxStepFile()
    {
        static std::string file;
        return file;
    }
    static constexpr uintptr_t boxStepTimer = 0xB0C6;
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

    // Opens the right soft key's menu and chooses the item added with that label by the arrow keys.
    void chooseOption(const std::string& label)
    {
        Softkey* keys = screen() ? screen()->softkey : nullptr;
        ASSERT_NE(keys, nullptr);
        const auto& items = keys->getRightItems();
        const auto item = std::find_if(items.begin(), items.end(), [&label](const auto& i) { return i->label == label; });
        ASSERT_NE(item, items.end()) << label;
        press(plat::VK_F2);
        pressTimes(plat::VK_DOWN, static_cast<int>(item - items.begin()));
        press(plat::VK_RETURN);
    }
    bool hasOption(const std::string& label) const
    {
        Softkey* keys = screen() ? screen()->softkey : nullptr;
        return keys && std::any_of(keys->getRightItems().begin(), keys->getRightItems().end(),
                                   [&label](const auto& i) { return i->label == label; });
    }

    // 2024-06-15 19:30 UTC: the service's clock and the client's, so the guide's programmes cover it.
    static constexpr int64_t walkEpoch = 1718479800;
    int steps = 0;
    size_t boxesSeen = 0;
    std::unique_ptr<SecurePort> securePort;
};
