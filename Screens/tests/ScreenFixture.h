#pragma once

#include "../../Framework/tests/MenuBarTemplates.h"
#include "App.h"
#include "ChannelInfo.h"
#include "Events.h"
#include "Layout.h"
#include "LayoutEngine.h"
#include "PropertyManager.h"
#include "Screen.h"
#include "Utils.h"

#include "plat/Clock.h"
#include "plat/Display.h"
#include "plat/FileSystem.h"
#include "plat/Input.h"
#include "plat/Keys.h"
#include "plat/MessageBoxRecorder.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/Presentation.h"
#include "plat/Registry.h"
#include "plat/Resources.h"
#include "plat/SimulatedDevice.h"
#include "plat/TaskBar.h"
#include "plat/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

// A stand-in for the streaming screen: it takes over the channel record it is sent, as the
// streaming screen does, and remembers its address.
class ProbeStreamingScreen : public Screen {
public:
    ProbeStreamingScreen() : Screen("StreamingScreen") {}
    static Screen* make() { return new ProbeStreamingScreen(); }
    void screenSwitch(bool entering, long data) override
    {
        if (!entering || !data)
            return;
        channel.reset(reinterpret_cast<ChannelInfo*>(data));
        urls().push_back(channel->url);
    }
    static std::vector<std::string>& urls()
    {
        static std::vector<std::string> seen;
        return seen;
    }

private:
    struct Empty : Layout {
        Empty() : Layout(240, 268) {}
    };
    Layout* createLayout(OrientationType) override { return new Empty(); }
    std::unique_ptr<ChannelInfo> channel;
};

// The application with its real screens on a main window of its own, on the virtual clock, on a
// fresh device root of this test alone. Settings given to start() are stored before start-up;
// restart() shuts down and starts again on the same root, as a new process would.
struct ScreenFixture : ::testing::Test {
    void SetUp() override
    {
        // A parameterized test's name holds a "/".
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        root = std::filesystem::temp_directory_path() / ("zorvetta-screens-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override
    {
        stop();
        std::filesystem::remove_all(root);
    }

    void start(int width = 240, int height = 320, const std::map<std::string, std::string>& settings = {})
    {
        plat::resetWindowing();
        plat::useClock(&clock);
        plat::FileSystem::setRoot(root);
        plat::Registry::load(plat::Registry::defaultStoreFile());
        plat::SimulatedDevice::configure({});
        ASSERT_TRUE(plat::Display::configure(width, height));
        // No service answers here: a sign-in fails at once.
        auto overrides = plat::RegistryKey::create(plat::RegistryRoot::CurrentUser, "Software\\Zorvetta\\override");
        ASSERT_TRUE(overrides && overrides->setString("HOST", host));
        // Stored as an earlier run would have left them.
        auto stored = plat::RegistryKey::create(plat::RegistryRoot::CurrentUser, "Software\\Zorvetta");
        ASSERT_TRUE(stored);
        for (const auto& [name, value] : settings)
            ASSERT_TRUE(stored->setString(name, value));
        module = plat::Resources::module();
        MenuBarTemplates::install(module);
        plat::WindowClass windowClass;
        windowClass.name = "Zorvetta";
        windowClass.procedure = procedure;
        windowClass.instance = module;
        ASSERT_TRUE(plat::registerClass(windowClass));
        if (withTaskBar) {
            ASSERT_NE(plat::showTaskBar(), nullptr); // the window then fills the work area below it
        }
        window = plat::createWindow(0, "Zorvetta", "Zorvetta", plat::WS_VISIBLE, plat::CW_USEDEFAULT,
                                    plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, nullptr, module);
        ASSERT_NE(window, nullptr);
        app = std::make_unique<App>();
        app->hWnd = window;
        app->hInstance = module;
        current() = this;
        ASSERT_TRUE(app->startUp());
        plat::pumpUntilIdle();
    }
    void stop()
    {
        if (app)
            app->shutDown();
        app.reset();
        current() = nullptr;
        exited = false;
        Utils::mainWnd = nullptr; // the window goes with the windowing reset below
        Utils::instance = nullptr;
        Events::setRendering(false); // a render request still queued goes with it too
        plat::resetWindowing();
        Utils::setEpoch(nullptr);
        Utils::setSystime(nullptr);
        Utils::fullscreenSupport = FULLSCREEN_UNKNOWN; // the next start may be on another display
        plat::useClock(nullptr);
    }
    // The program's two clock functions, on the test's virtual clock (a test that shows times
    // installs them after start; stop removes them).
    static void installClockFunctions()
    {
        Utils::setEpoch([] { return static_cast<int>(plat::epochSeconds()); });
        Utils::setSystime([](int seconds, SYSTEMTIME& out) {
            SYSTEMTIME local;
            if (plat::localTime(seconds, local))
                out = local;
        });
    }
    void restart(int width = 240, int height = 320)
    {
        stop();
        start(width, height);
    }

    static ScreenFixture*& current()
    {
        static ScreenFixture* fixture = nullptr;
        return fixture;
    }
    static plat::LRESULT procedure(plat::HWND w, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam)
    {
        ScreenFixture* f = current();
        if (f && message == plat::WM_DESTROY) {
            f->exited = true;
            return 0;
        }
        if (f && f->app && f->app->handleEvent(w, message, wParam, lParam))
            return 0;
        return plat::defWindowProc(w, message, wParam, lParam);
    }

    // Switches to the screen and lets it settle (draws included).
    void show(ScreenType type, long data = 0)
    {
        ASSERT_TRUE(Events::postEvent(EVENT_SET_SCREEN, static_cast<int>(type), data));
        settle();
    }
    void settle(int64_t ms = 0)
    {
        plat::pumpUntilIdle();
        clock.advance(ms);
        plat::pumpUntilIdle();
    }
    // Dispatches and moves the client's clock on until the condition holds or 20 s pass.
    bool waitFor(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            settle(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // A press and release, then the 50 ms of a soft-key item or button callback.
    void press(unsigned key)
    {
        plat::injectKeyPress(key);
        settle(60);
    }
    void tap(int x, int y)
    {
        plat::injectTap(x, y);
        settle(60);
    }
    Screen* screen() const { return app ? app->getCurrentScreen() : nullptr; }
    template <typename T>
    T* screenAs() const
    {
        return dynamic_cast<T*>(screen());
    }
    LayoutEngine* layout() const
    {
        Screen* s = screen();
        return s ? dynamic_cast<LayoutEngine*>(s->getLayoutSlot(s->getOrientation())) : nullptr;
    }
    template <typename T>
    T* control(const char* key) const
    {
        LayoutEngine* l = layout();
        return l ? l->find<T>(key) : nullptr;
    }
    // The frame as shown, into the build tree.
    static std::string framePath(const std::string& name)
    {
        std::filesystem::path dir = std::filesystem::path(ZORVETTA_BINARY_DIR) / "test-frames" / "screens";
        std::filesystem::create_directories(dir);
        return (dir / (name + ".png")).string();
    }
    static void keepFrame(const std::string& name)
    {
        plat::pumpUntilIdle();
        EXPECT_EQ(plat::writeFrame(framePath(name)), "");
    }
    static std::string setting(const std::string& name) { return PropertyManager::getProperty(name); }

    std::string host = "127.0.0.1:1"; // the service the client signs in with
    plat::VirtualClock clock;
    plat::MessageBoxRecorder boxes;
    std::filesystem::path root;
    plat::HINSTANCE module = nullptr;
    plat::HWND window = nullptr;
    std::unique_ptr<App> app;
    bool exited = false; // the exit event reached the window
    bool withTaskBar = false; // the shell's task bar across the top, as on the phone
};
