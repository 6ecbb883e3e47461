#pragma once

#include "Callback.h"
#include "CallbackEvent.h"
#include "Events.h"
#include "plat/Clock.h"
#include "plat/Display.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/Window.h"

#include <gtest/gtest.h>

#include <vector>

// A main window on a clean headless kernel with a virtual clock. Its procedure writes down every
// message and runs due timed callbacks the way the application does: the function with its data,
// or the event posted, then the record deleted.
class SpineFixture : public ::testing::Test {
public:
    struct Seen {
        unsigned message;
        plat::WPARAM wParam;
        plat::LPARAM lParam;
        int64_t atMs;
    };
    static inline std::vector<Seen> seen;
    static inline plat::VirtualClock* time = nullptr;

    static plat::LRESULT mainProc(plat::HWND w, unsigned m, plat::WPARAM wp, plat::LPARAM lp)
    {
        seen.push_back({m, wp, lp, time->milliseconds()});
        if (m == EVENT_CALLBACK && wp) {
            Callback::runDue(wp);
            return 0;
        }
        return plat::defWindowProc(w, m, wp, lp);
    }

    static std::vector<Seen> seenOf(unsigned message)
    {
        std::vector<Seen> out;
        for (const Seen& s : seen)
            if (s.message == message)
                out.push_back(s);
        return out;
    }

protected:
    void SetUp() override
    {
        plat::resetWindowing();
        plat::useClock(&clock_);
        time = &clock_;
        ASSERT_TRUE(plat::Display::configure(240, 320));
        plat::WindowClass wc;
        wc.name = "Zorvetta";
        wc.procedure = mainProc;
        ASSERT_TRUE(plat::registerClass(wc));
        main_ = plat::createWindow(0, "Zorvetta", "Zorvetta", plat::WS_VISIBLE, plat::CW_USEDEFAULT,
                                   plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, nullptr, nullptr);
        ASSERT_NE(main_, nullptr);
        Events::setWindow(main_);
        Events::setRendering(false);
        plat::pumpUntilIdle();
        seen.clear();
    }

    void TearDown() override
    {
        Callback::cleanupCallbacks();
        plat::pumpUntilIdle(); // runs (and frees) records already posted
        Events::setWindow(nullptr);
        Events::setRendering(false);
        plat::resetWindowing();
        plat::useClock(nullptr);
        time = nullptr;
        seen.clear();
    }

    plat::VirtualClock clock_;
    plat::HWND main_ = nullptr;
};
