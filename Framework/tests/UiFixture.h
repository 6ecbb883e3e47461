#pragma once

#include "Callback.h"
#include "Events.h"
#include "Softkey.h"
#include "MenuBarTemplates.h"
#include "Utils.h"

#include "plat/Clock.h"
#include "plat/Display.h"
#include "plat/MessageLoop.h"
#include "plat/Resources.h"
#include "plat/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

// A main window on the virtual clock, with the soft keys' menu-bar templates registered, the
// framework's window and callback table set, and a window procedure that records what reaches it
// and runs due timed callbacks as the application does.
struct UiFixture : ::testing::Test {
    void SetUp() override
    {
        plat::resetWindowing();
        plat::useClock(&clock);
        ASSERT_TRUE(plat::Display::configure(240, 320));
        module = plat::Resources::module();
        MenuBarTemplates::install(module);
        plat::WindowClass windowClass;
        windowClass.name = "UiFixture";
        windowClass.procedure = procedure;
        windowClass.instance = module;
        ASSERT_TRUE(plat::registerClass(windowClass));
        window = plat::createWindow(0, "UiFixture", "UiFixture", plat::WS_VISIBLE, plat::CW_USEDEFAULT,
                                    plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, nullptr, module);
        ASSERT_NE(window, nullptr);
        received().clear();
        Utils::init(window, module);
        Events::setWindow(window);
        ASSERT_TRUE(Callback::initCallbacks(window));
    }
    void TearDown() override
    {
        Softkey::cleanup();
        Callback::cleanupCallbacks();
        Utils::cleanUp();
        Utils::mainWnd = nullptr; // the window goes with the windowing reset below
        Utils::instance = nullptr;
        Events::setWindow(nullptr);
        Events::setRendering(false);
        plat::resetWindowing();
        plat::useClock(nullptr);
    }

    struct Received {
        unsigned message;
        plat::WPARAM wParam;
        plat::LPARAM lParam;
    };
    static std::vector<Received>& received()
    {
        static std::vector<Received> all;
        return all;
    }
    static plat::LRESULT procedure(plat::HWND w, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam)
    {
        received().push_back({message, wParam, lParam});
        if (message == EVENT_CALLBACK && wParam) {
            Callback::runDue(wParam);
            return 0;
        }
        return plat::defWindowProc(w, message, wParam, lParam);
    }

    // Dispatches what is ready and returns the message numbers that reached the window.
    std::vector<unsigned> drainMessages()
    {
        plat::pumpUntilIdle();
        std::vector<unsigned> numbers;
        for (const Received& r : received())
            numbers.push_back(r.message);
        return numbers;
    }
    int receivedCount(unsigned message) const
    {
        int n = 0;
        for (const Received& r : received())
            n += r.message == message ? 1 : 0;
        return n;
    }
    plat::WPARAM lastWParam(unsigned message) const
    {
        for (auto it = received().rbegin(); it != received().rend(); ++it)
            if (it->message == message)
                return it->wParam;
        return 0;
    }
    // Moves the virtual clock on, firing timers and running due callbacks.
    void runDueCallbacks(int64_t ms) { clock.advance(ms); }

    plat::VirtualClock clock;
    plat::HINSTANCE module = nullptr;
    plat::HWND window = nullptr;
};
