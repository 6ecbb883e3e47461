// The real media engine playing the test service's clip headless: pictures drawn into the video
// rectangle per second against the clip's own frame rate, and the CPU time per drawn picture
// against a copy blit of the same rectangle (the floor of putting a picture there).
#include <benchmark/benchmark.h>

#include "MediaServer.h"
#include "plat/DeviceContext.h"
#include "plat/MediaPlayer.h"
#include "plat/MessageLoop.h"
#include "plat/Window.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

namespace {

// Playback and the copy floor share this size, so their costs per picture can be compared.
constexpr int kWidth = 240;
constexpr int kHeight = 180;

// Counts the CPU time of all the process's threads, so decoding on another thread is included
// while time spent asleep is not.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct EndWatch final : plat::MediaEvents {
    bool ended = false;
    void buffering(bool) override {}
    // Once set, ended stays set through later state changes; the timed loop clears it before each
    // run.
    void playStateChange(int state) override { ended = ended || state == plat::MEDIA_STATE_ENDED; }
};

plat::LRESULT hostProcedure(plat::HWND w, unsigned m, plat::WPARAM wp, plat::LPARAM lp)
{
    return plat::defWindowProc(w, m, wp, lp);
}

void BM_PlayClipIntoVideoRectangle(benchmark::State& state)
{
    // Static, so the server starts once even if the benchmark function is called again. startError
    // comes before started because start fills it in.
    static kelosvc::MediaServer media;
    static std::string startError;
    static bool started = media.start(std::filesystem::path(ZORVETTA_BINARY_DIR) / "test-media", {}, startError);
    std::string why;
    if (!started || !plat::selectMediaEngine(plat::MediaEngine::Real, &why)) {
        state.SkipWithError((startError + why).c_str());
        return;
    }
    plat::resetWindowing();
    plat::WindowClass windowClass;
    windowClass.name = "BenchHost";
    windowClass.procedure = hostProcedure;
    (void)plat::registerClass(windowClass);
    plat::HWND host = plat::createWindow(0, "BenchHost", "", plat::WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
    // Declared before player, which holds a pointer to it, so it is destroyed after the player.
    EndWatch events;
    std::unique_ptr<plat::MediaPlayer> player = plat::MediaPlayer::create(host, &events);
    const std::string clip = media.clipsBase() + "/clips/welcome.ogv";
    uint64_t frames = 0;
    double seconds = 0; // from the first picture drawn to the last, over all runs
    double cpu = 0;
    uint64_t allDrawn = 0;
    for (auto _ : state) {
        events.ended = false;
        // The player's count is carried from run to run, so each run works with the difference
        // from this value.
        const uint64_t before = player->framesDrawn();
        const double cpuBefore = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        (void)player->open(clip);
        // A clip that never reports its end stops the run after 20 seconds instead of hanging it.
        const auto deadline = start + std::chrono::seconds(20);
        std::chrono::steady_clock::time_point first{};
        std::chrono::steady_clock::time_point last{};
        uint64_t seen = before;
        while (!events.ended && std::chrono::steady_clock::now() < deadline) {
            plat::pumpUntilIdle();
            if (player->framesDrawn() != seen) {
                seen = player->framesDrawn();
                last = std::chrono::steady_clock::now();
                // A default time point stands for "no picture yet", so first is set only once in a
                // run.
                if (first == std::chrono::steady_clock::time_point{})
                    first = last;
            }
            // Without this pause the polling itself would use a whole core and swell the CPU time
            // per picture.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        cpu += cpuSeconds() - cpuBefore;
        const uint64_t drawn = player->framesDrawn() - before;
        if (drawn > 1) {
            seconds += std::chrono::duration<double>(last - first).count();
            // The time runs from first picture to last, so 31 pictures over one second make 30
            // intervals, or 30 per second. A single picture has no interval and is left out.
            frames += drawn - 1; // intervals between pictures
        }
        allDrawn += drawn;
        player->stop();
    }
    const double drawnPerSecond = seconds > 0 ? static_cast<double>(frames) / seconds : 0;
    state.counters["drawn_fps"] = drawnPerSecond;
    state.counters["clip_fps"] = kelosvc::MediaServer::clipFramesPerSecond;
    state.counters["fps_ratio"] = drawnPerSecond / kelosvc::MediaServer::clipFramesPerSecond;
    state.counters["cpu_us_per_frame"] = allDrawn ? cpu / static_cast<double>(allDrawn) * 1e6 : 0;
    // Of the clip's pictures, the share that reached the video rectangle.
    state.counters["drawn_share"] = static_cast<double>(allDrawn) / static_cast<double>(state.iterations())
                                  / (kelosvc::MediaServer::clipSeconds * kelosvc::MediaServer::clipFramesPerSecond);
    // The player goes before the windows are reset, as it was created on the host window.
    player.reset();
    plat::resetWindowing();
}
// Each pass plays the clip through, so the count is fixed at two. Real time is used because the
// loop mostly sleeps, and CPU time would not show how long playback took.
BENCHMARK(BM_PlayClipIntoVideoRectangle)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyBlitVideoRectangle(benchmark::State& state)
{
    plat::Surface src(kWidth, kHeight, 0xFF336699u);
    plat::Surface dst(kWidth, kHeight);
    plat::DeviceContext s(src), d(dst);
    for (auto _ : state) {
        d.bitBlt(0, 0, kWidth, kHeight, s, 0, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyBlitVideoRectangle)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
