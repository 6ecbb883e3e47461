/*
 * Gives a test a freshly reset window system, a virtual clock and one visible main window on a 240
 * by 320 display. Messages that reach that window go through a recording procedure into a shared
 * static list, stamped with virtual time, and then on to the default handling. A derived fixture
 * runs this set-up before its own and this tear-down after its own.
 */
#pragma once

#include "plat/Clock.h"
#include "plat/Display.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A clean kernel on a virtual clock, with a window class whose procedure writes down every
// message it receives.
class KernelFixture : public ::testing::Test {
public:
    struct Seen {
        plat::HWND window;
        unsigned message;
        plat::WPARAM wParam;
        plat::LPARAM lParam;
        int64_t atMs;
    };

    // Static because the window procedure is a plain function with no fixture to reach; it
    // therefore outlives a test and has to be emptied between tests.
    static inline std::vector<Seen> seen;
    static inline plat::VirtualClock* time = nullptr;

    static plat::LRESULT recordingProc(plat::HWND w, unsigned m, plat::WPARAM wp, plat::LPARAM lp)
    {
        seen.push_back({w, m, wp, lp, time ? time->milliseconds() : 0});
        return plat::defWindowProc(w, m, wp, lp);
    }

    // The messages of one kind that were seen, in order.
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
        wc.name = "Recorder";
        wc.procedure = recordingProc;
        ASSERT_TRUE(plat::registerClass(wc));
        main_ = plat::createWindow(0, "Recorder", "Main", plat::WS_VISIBLE, plat::CW_USEDEFAULT,
                                   plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, nullptr, nullptr);
        ASSERT_NE(main_, nullptr);
        plat::pumpUntilIdle();
        // Creating the window leaves messages of its own, so they are pumped through and dropped
        // before the test starts counting.
        seen.clear();
    }

    void TearDown() override
    {
        plat::resetWindowing();
        plat::useClock(nullptr);
        // The clock is a member and dies with the fixture, while this static pointer would live on
        // and dangle.
        time = nullptr;
        seen.clear();
    }

    plat::HWND child(int x, int y, int w, int h, unsigned exStyle = 0, plat::HWND parent = nullptr)
    {
        return plat::createWindow(exStyle, "Recorder", "Child", plat::WS_CHILD | plat::WS_VISIBLE, x, y, w, h,
                                  parent ? parent : main_, nullptr);
    }

    plat::VirtualClock clock_;
    plat::HWND main_ = nullptr;
};
