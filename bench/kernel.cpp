// Costs of the message loop and the compositor: one posted message through the queue to its
// window, a burst of timers on the virtual clock, and one composed 320x320 frame with children.
#include <benchmark/benchmark.h>

#include "plat/Clock.h"
#include "plat/Display.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/Presentation.h"
#include "plat/Timer.h"
#include "plat/Window.h"

namespace {

using namespace plat;

// Hands everything to the default procedure, so the figures show the cost of the loop and not of a
// handler.
LRESULT quietProc(HWND w, unsigned m, WPARAM wp, LPARAM lp)
{
    return defWindowProc(w, m, wp, lp);
}

HWND freshMainWindow()
{
    // Clears what an earlier benchmark left, so that the class "Bench" is registered afresh each
    // time.
    resetWindowing();
    (void)Display::configure(320, 320);
    WindowClass wc;
    wc.name = "Bench";
    wc.procedure = quietProc;
    (void)registerClass(wc);
    HWND main = createWindow(0, "Bench", "Bench", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr);
    // Drains the messages that creating the window may have queued, which would otherwise be
    // counted in the first timed pass.
    pumpUntilIdle();
    return main;
}

void PostAndDispatch(benchmark::State& state)
{
    HWND main = freshMainWindow();
    for (auto _ : state) {
        (void)postMessage(main, WM_USER, 1, 2);
        benchmark::DoNotOptimize(pumpUntilIdle());
    }
    resetWindowing();
}
BENCHMARK(PostAndDispatch);

void TwentyTimersForOneSecond(benchmark::State& state)
{
    VirtualClock clock;
    useClock(&clock);
    HWND main = freshMainWindow();
    for (auto _ : state) {
        // Periods run from 10 ms to 200 ms, so the 1000 ms advance spans 100 periods of the first
        // timer and 5 of the last.
        for (uintptr_t id = 1; id <= 20; ++id)
            setTimer(main, id, static_cast<unsigned>(10 * id), nullptr);
        clock.advance(1000);
    }
    resetWindowing();
    // The clock is a local variable, so it must be unhooked before the function returns.
    useClock(nullptr);
}
BENCHMARK(TwentyTimersForOneSecond);

void ComposeFrameWithChildren(benchmark::State& state)
{
    HWND main = freshMainWindow();
    // This child covers rows 40 to 279 and the topmost one rows 240 to 319, so the composed frame
    // includes a 40-row overlap.
    createWindow(0, "Bench", "video", WS_CHILD | WS_VISIBLE, 0, 40, 320, 240, main, nullptr);
    createWindow(WS_EX_TOPMOST, "Bench", "zone", WS_CHILD | WS_VISIBLE, 0, 240, 320, 80, main, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(composeFrame());
    resetWindowing();
}
BENCHMARK(ComposeFrameWithChildren);

} // namespace

BENCHMARK_MAIN();
