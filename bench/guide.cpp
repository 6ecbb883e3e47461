// The guide's two hot paths, each against its floor: (a) reading a 500-channel line-up from the
// cache (its line-up file and 500 entry files) against reading the same files with plain read
// calls; (b) drawing the guide view of the 320x320 layout (320x250) with real data against a copy
// blit of the same 320x250 area.
#include <benchmark/benchmark.h>

#include "CallbackData.h"
#include "FontManager.h"
#include "Guide.h"
#include "GuideCacheFile.h"
#include "GuideView.h"
#include "ImageManager.h"
#include "Layout.h"
#include "LineupChannelType.h"
#include "LineupDetailResponseType.h"
#include "LineupDetailType.h"
#include "LineupResponseType.h"
#include "ProgramType.h"
#include "Screen.h"
#include "SimpleResponseType.h"
#include "Utils.h"
#include "plat/Clock.h"
#include "plat/DeviceContext.h"
#include "plat/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLineup = 50;
constexpr int kChannels = 500;
// Channel ids run from 5000 to 5499, and the channel numbers given below from 100 to 599.
constexpr int kFirstId = 5000;

int epochNow() { return static_cast<int>(plat::epochSeconds()); }

// A device root with the guide, fonts and pictures, and a 500-channel line-up in memory.
struct GuideWorld {
    // A fixed start time gives the programmes the same times on every run, whatever the real date.
    plat::VirtualClock clock{1'800'000'000};
    std::filesystem::path root;
    // Must stay above dc, which is built on it: members are initialised in the order they are
    // declared.
    plat::Surface surface{320, 320, 0xFF000000u};
    plat::DeviceContext dc{surface};

    GuideWorld() {
        // The process id keeps two runs at the same time out of each other's files; anything left
        // under the same name is removed before use.
        root = std::filesystem::temp_directory_path() / ("zorvetta-bench-guide-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        plat::FileSystem::setRoot(root);
        plat::useClock(&clock);
        Utils::setEpoch(epochNow);
        // Only its address matters: it gives the font manager a non-null handle with no real
        // window behind it.
        static int anchor;
        FontManager::init(reinterpret_cast<plat::HWND>(&anchor));
        ImageManager::init();
        ImageManager::setDC(&dc);
        dc.setBkMode(plat::BkMode::Transparent);
        Guide::init();
        Guide::firstRender = false;
        // Comes last because the answer is handed to the Guide, which has to be initialised, with
        // the root and the clock in place.
        deliverLineup();
    }
    ~GuideWorld() {
        Guide::cleanup();
        ImageManager::cleanup();
        FontManager::cleanup();
        // The epoch function and the clock are unhooked here because clock is a member and is
        // about to be destroyed. The files go last, after the managers have been cleaned up.
        Utils::setEpoch(nullptr);
        plat::useClock(nullptr);
        std::filesystem::remove_all(root);
    }

    // Builds by hand the answer the service would send and passes it to the success callback, so
    // no request is made. Nothing is deleted here: channels go into the answer, the answer into
    // the response, and the response into the callback data that Guide receives.
    static void deliverLineup() {
        auto* answer = new LineupResponseType();
        for (int i = 0; i < kChannels; ++i) {
            auto* c = new LineupChannelType();
            c->setId(kFirstId + i);
            c->setNumber(100 + i);
            c->setName(("Channel " + std::to_string(i + 1)).c_str());
            c->setIconId(-1);
            c->setHasProgramData(true);
            answer->addChannel(c);
        }
        auto* data = new CallbackData();
        data->data = Guide::lineupRequestData(kLineup, -1);
        data->response = new SimpleResponseType();
        data->response->setLineupResponse(answer);
        Guide::onLineupResponseSuccess(data);
    }

    // A day of half-hour and hour programmes for the first channels.
    static void deliverProgrammes(int channels) {
        auto* answer = new LineupDetailResponseType();
        // Rounds down to a half hour: 1,800,001,000 would become 1,800,000,000, and the clock's
        // starting value is already on the boundary.
        const int start = epochNow() - epochNow() % 1800;
        for (int i = 0; i < channels; ++i) {
            auto* detail = new LineupDetailType();
            detail->setId(kFirstId + i);
            detail->setDescription("A generated channel.");
            // at moves on by each programme's length, while k only numbers them. One programme in
            // three lasts an hour, so three fill 7200 seconds and 36 fill the day exactly.
            for (int at = 0, k = 0; at < 86400; ++k) {
                // Adding i shifts the long programme from one channel to the next, so neighbouring
                // rows do not line up: channel 0 has it at k = 0, channel 1 at k = 2, channel 2 at
                // k = 1.
                const int length = (k + i) % 3 == 0 ? 3600 : 1800;
                auto* p = new ProgramType();
                p->setName(("Programme " + std::to_string(k)).c_str());
                p->setDescription("What it is about.");
                p->setStartTime(start + at);
                p->setDuration(length);
                detail->addProgram(p);
                at += length;
            }
            answer->addLineupDetail(detail);
        }
        auto* data = new CallbackData();
        // The line-up id itself travels in the pointer, not the address of anything; it is widened
        // to pointer size first.
        data->data = reinterpret_cast<void*>(static_cast<intptr_t>(kLineup));
        data->response = new SimpleResponseType();
        data->response->setLineupDetailResponse(answer);
        GuideLineup::onLineupDetailResponseSuccess(data);
    }

    // The host paths of the line-up file and its entry files.
    static std::vector<std::string> cacheFiles() {
        std::vector<std::string> files;
        // Needs a live GuideWorld, whose constructor sets the root that device paths are mapped
        // under.
        const std::string cache = *plat::FileSystem::map(GuideCacheFile::root);
        files.push_back(cache + "/lineups/l" + std::to_string(kLineup));
        for (int i = 0; i < kChannels; ++i) {
            const std::string id = std::to_string(kFirstId + i);
            // Gives, for example, channels/5000/c5000 beside the line-up's lineups/l50: 501 files
            // in all.
            files.push_back(cache + "/channels/" + id + "/c" + id);
        }
        return files;
    }
};

void BM_LineupFromCache(benchmark::State& state) {
    GuideWorld world;
    // The cache is written once, before the timed loop, so only reading it back is measured.
    if (!Guide::cacheGuide()) {
        state.SkipWithError("the cache could not be written");
        return;
    }
    for (auto _ : state) {
        // The line-up is owned here and freed at the end of each pass, so the time includes
        // destroying it.
        std::unique_ptr<GuideLineup> lineup(Guide::checkLineupCache(kLineup));
        // Checking the count keeps a partial read from passing as a fast one.
        if (!lineup || lineup->getChannelCount() != kChannels) {
            state.SkipWithError("the line-up did not read back");
            return;
        }
        benchmark::DoNotOptimize(lineup.get());
    }
}

// Opens, reads and closes the same files without parsing them, which is the least that loading the
// line-up could cost.
void BM_LineupFilesReadFloor(benchmark::State& state) {
    GuideWorld world;
    if (!Guide::cacheGuide()) {
        state.SkipWithError("the cache could not be written");
        return;
    }
    const std::vector<std::string> files = GuideWorld::cacheFiles();
    char buffer[4096];
    for (auto _ : state) {
        size_t total = 0;
        for (const std::string& file : files) {
            const int fd = ::open(file.c_str(), O_RDONLY);
            // fd is tested first, so a failed open never reaches read; the loop ends at 0 for end
            // of file or at -1 for an error.
            for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                total += static_cast<size_t>(n);
            if (fd >= 0)
                ::close(fd);
        }
        benchmark::DoNotOptimize(total);
    }
}

// The least screen that can hold the guide view: it returns a 320x320 layout whatever orientation
// is asked for.
class BenchScreen : public Screen {
public:
    BenchScreen() : Screen("BenchScreen") {}

private:
    Layout* createLayout(OrientationType) override { return new Layout(320, 320); }
};

void BM_GuideFrame320(benchmark::State& state) {
    // Declared first so that it is destroyed last, after the screen that was used with its fonts
    // and pictures.
    GuideWorld world;
    GuideWorld::deliverProgrammes(12);
    BenchScreen screen;
    screen.selectLayout(ORIENTATION_SQUARE_320);
    auto* view = dynamic_cast<GuideView*>(
        Control::createControl(CONTROL_GUIDE_VIEW, "guideViewSquare320", 0, 0, 320, 250, &screen, nullptr, -1));
    if (!view) {
        state.SkipWithError("no guide view");
        return;
    }
    view->setGridSize(3, 5);
    view->setRowDimensions(59, 106, 252, 26);
    view->setHeaderDimensions(99, 8);
    view->setBreadcrumbDimensions(85, 15);
    view->setChannelWidth(18);
    view->setIconDimensions(33, 21);
    view->setIconOffsets(25, 22, 19, 22, 25, -1);
    view->setDescriptionDimensions(320, 50, 25);
    // Of these eight pictures, 69, 71, 73 and 75 are in the alpha set that the skin table test
    // lists, so the frame has pictures of both kinds.
    view->setFrame(static_cast<ImageType>(70), static_cast<ImageType>(71), static_cast<ImageType>(72),
                   static_cast<ImageType>(73), static_cast<ImageType>(74), static_cast<ImageType>(75),
                   static_cast<ImageType>(68), static_cast<ImageType>(69));
    Guide::setLineupId(kLineup);
    Guide::setParentLineupId(-1);
    // One frame is drawn before timing starts: a negative result stops the benchmark, and any
    // first-time work stays out of the figures.
    if (view->render(&world.dc, 0) < 0) {
        state.SkipWithError("the guide did not draw");
        return;
    }
    for (auto _ : state) {
        view->render(&world.dc, 0);
        benchmark::ClobberMemory();
    }
}

// The view's area copied from a picture of the frame's size into the frame, as a view drawn
// off-screen would be put in place.
void BM_FrameCopyBlitFloor(benchmark::State& state) {
    plat::Surface src(320, 320, 0xFF204060u);
    plat::Surface dst(320, 320);
    plat::DeviceContext s(src), d(dst);
    for (auto _ : state) {
        d.bitBlt(0, 0, 320, 250, s, 0, 0);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_LineupFromCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineupFilesReadFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuideFrame320)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCopyBlitFloor)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
