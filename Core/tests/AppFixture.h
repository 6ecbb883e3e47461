#pragma once

#include "App.h"
#include "../../Framework/tests/MenuBarTemplates.h"
#include "Layout.h"
#include "PropertyManager.h"
#include "Screen.h"
#include "ScreenManager.h"

#include "plat/Clock.h"
#include "plat/Display.h"
#include "plat/FileSystem.h"
#include "plat/Registry.h"
#include "plat/SimulatedDevice.h"
#include "plat/MessageBoxRecorder.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/Resources.h"
#include "plat/Window.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace app_testing {

// What the probe screens saw, in order, across all of them.
struct Journal {
    std::vector<std::string> lines;
    std::array<int, SCREEN_NONE> renders{};
    // Set by a test, per screen type, as the delay its renders ask for; above zero App schedules
    // another render.
    std::array<int, SCREEN_NONE> renderResult{};
    void clear() { *this = Journal{}; }
};
inline Journal journal;
// Run as each probe screen is deleted, when set.
inline std::function<void()> onScreenDeleted;

// A layout that draws nothing and answers with the render result set for its screen.
class ProbeLayout : public Layout {
public:
    ProbeLayout(int width, int height, ScreenType type) : Layout(width, height), type(type) {}
    int render(plat::DeviceContext*, unsigned long) override
    {
        ++journal.renders[type];
        return journal.renderResult[type];
    }
    ScreenType type;
};

// A screen that writes its switches into the journal; it has a layout for every display size.
template <ScreenType Type>
class ProbeScreen : public Screen {
public:
    ProbeScreen() : Screen("ProbeScreen" + std::to_string(Type)) {}
    ~ProbeScreen() override
    {
        if (onScreenDeleted)
            onScreenDeleted();
    }
    void screenSwitch(bool entering, long data) override
    {
        journal.lines.push_back(std::to_string(Type) + (entering ? " in " : " out ") + std::to_string(data));
    }
    static Screen* make() { return new ProbeScreen<Type>(); }

private:
    Layout* createLayout(OrientationType o) override
    {
        if (o == ORIENTATION_RESERVED || o >= ORIENTATION_NONE)
            return nullptr;
        return new ProbeLayout(o == ORIENTATION_LANDSCAPE ? 320 : 240, 188, Type);
    }
};

// A started App on a main window of its own, on the virtual clock, with probe screens for the
// guide, help, main menu and settings screens; every other screen cannot be made.
struct AppFixture : ::testing::Test {
    void SetUp() override { start(240, 320); }
    void TearDown() override { stop(); }

    void start(int displayWidth, int displayHeight, const std::string& fullScreenByDefault = "",
               const std::function<void()>& beforeStartUp = {}, bool startsUp = true)
    {
        plat::resetWindowing();
        plat::useClock(&clock);
        journal.clear();
        root = std::filesystem::temp_directory_path() /
               ("zorvetta-app-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        plat::FileSystem::setRoot(root);
        plat::Registry::load(plat::Registry::defaultStoreFile());
        plat::SimulatedDevice::configure({});
        ASSERT_TRUE(plat::Display::configure(displayWidth, displayHeight));
        for (int t = 0; t < ScreenManager::count; ++t)
            saved[t] = ScreenManager::setConstructor(static_cast<ScreenType>(t), nullptr);
        ScreenManager::setConstructor(SCREEN_GUIDE, ProbeScreen<SCREEN_GUIDE>::make);
        ScreenManager::setConstructor(SCREEN_HELP, ProbeScreen<SCREEN_HELP>::make);
        ScreenManager::setConstructor(SCREEN_MAIN_MENU, ProbeScreen<SCREEN_MAIN_MENU>::make);
        ScreenManager::setConstructor(SCREEN_SETTINGS, ProbeScreen<SCREEN_SETTINGS>::make);
        module = plat::Resources::module();
        MenuBarTemplates::install(module);
        plat::WindowClass windowClass;
        windowClass.name = "AppFixture";
        windowClass.procedure = procedure;
        windowClass.instance = module;
        ASSERT_TRUE(plat::registerClass(windowClass));
        window = plat::createWindow(0, "AppFixture", "Zorvetta", plat::WS_VISIBLE, plat::CW_USEDEFAULT,
                                    plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, nullptr, module);
        ASSERT_NE(window, nullptr);
        app = std::make_unique<App>();
        app->hWnd = window;
        app->hInstance = module;
        current() = this;
        if (!fullScreenByDefault.empty())
            presetSetting("FullScreenModeByDefault", fullScreenByDefault);
        if (beforeStartUp)
            beforeStartUp();
        ASSERT_EQ(app->startUp(), startsUp);
        seen.clear();
    }
    void stop()
    {
        if (app)
            app->shutDown();
        app.reset();
        current() = nullptr;
        for (int t = 0; t < ScreenManager::count; ++t)
            ScreenManager::setConstructor(static_cast<ScreenType>(t), saved[t]);
        plat::resetWindowing();
        plat::useClock(nullptr);
        std::filesystem::remove_all(root);
    }

    // Stores a setting before start-up reads it.
    static void presetSetting(const std::string& name, const std::string& value)
    {
        ASSERT_TRUE(PropertyManager::init());
        ASSERT_TRUE(PropertyManager::setProperty(name, value));
        // Closed again so that startUp opens the properties itself and finds the stored value.
        PropertyManager::cleanup();
    }

    // The window procedure is static and has no fixture of its own, so it finds the running one
    // here; null while none is started.
    static AppFixture*& current()
    {
        static AppFixture* fixture = nullptr;
        return fixture;
    }
    static plat::LRESULT procedure(plat::HWND w, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam)
    {
        AppFixture* f = current();
        // Noted before App sees it, so count includes handled and unhandled messages alike.
        if (f)
            f->seen.push_back(message);
        if (f && f->app && f->app->handleEvent(w, message, wParam, lParam))
            return 0;
        return plat::defWindowProc(w, message, wParam, lParam);
    }

    // Posts a message to the main window and dispatches everything that is ready.
    void post(unsigned message, plat::WPARAM wParam = 0, plat::LPARAM lParam = 0)
    {
        ASSERT_TRUE(plat::postMessage(window, message, wParam, lParam));
        // Events posted while handling the message run as well, so after a set-screen message the
        // new screen has already been rendered.
        plat::pumpUntilIdle();
    }
    int count(unsigned message) const { return static_cast<int>(std::count(seen.begin(), seen.end(), message)); }
    std::vector<ScreenType> history() const
    {
        return {app->getHistory()->entries().begin(), app->getHistory()->entries().end()};
    }

    plat::VirtualClock clock;
    std::filesystem::path root;
    plat::HINSTANCE module = nullptr;
    plat::HWND window = nullptr;
    std::unique_ptr<App> app;
    std::vector<unsigned> seen;
    std::array<ScreenManager::Constructor, ScreenManager::count> saved{};
};

} // namespace app_testing
