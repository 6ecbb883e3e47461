// An hour of a user's browsing and playing on the virtual clock, with the service failing now and
// then: the whole client in-process on the headless platform, the simulated phone and media engine,
// against the local test service, driven by injected keys alone. Resident memory is read after the
// first simulated minute and at the end; the run fails when the end exceeds the first minute by
// more than the margin.
//
// The first reading is taken at the end of the first walk (two minutes in, the sign-up included),
// which holds one of every step, so that every cache and pool is warm: the glyph and image caches,
// the BlockPool pages of the XML binding (kept at the largest answer seen, never given back), one
// malloc arena per thread that allocates (kept at its peak), and the programmes of the hours the
// grid shows later. The margin, 2 MB (5 % of the 40 MB the client and the service take): what still
// grows after that is the guide's programmes of hours and rows that first come into view later
// (about 0.4 MB, none after the first forty minutes). A few hundred bytes kept per key or per stream
// would pass it; the live heap, printed beside, shows smaller growth to the kilobyte.
#include "App.h"
#include "DeviceInstaller.h"
#include "Events.h"
#include "Guide.h"
#include "GuideChannel.h"
#include "GuideView.h"
#include "KeloService.h"
#include "LayoutEngine.h"
#include "ListBox.h"
#include "MainWindow.h"
#include "PlayerEngine.h"
#include "PropertyManager.h"
#include "Screen.h"
#include "Service.h"
#include "Utils.h"

#include "plat/Clock.h"
#include "plat/Display.h"
#include "plat/FileSystem.h"
#include "plat/Input.h"
#include "plat/Keys.h"
#include "plat/MediaPlayer.h"
#include "plat/MessageBoxRecorder.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/Registry.h"
#include "plat/Resources.h"
#include "plat/SimulatedDevice.h"
#include "plat/SimulatedMedia.h"
#include "plat/SingleInstance.h"
#include "plat/TaskBar.h"
#include "plat/Window.h"

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace {

constexpr int64_t minuteMs = 60'000;
constexpr int64_t runMs = 60 * minuteMs;
constexpr long marginKb = 2 * 1024;
#ifdef __SANITIZE_ADDRESS__
// The address sanitizer's quarantine holds freed memory back: there the walk runs, the margin not.
constexpr bool measured = false;
#else
constexpr bool measured = true;
#endif
// Virtual time moves in slices no longer than this while nothing is out on the network.
constexpr int64_t sliceMs = 100;

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Bytes malloc has handed out from its main arena (the UI thread's) and by mapping, and not had back:
// the live size, without the pages it keeps.
long heapKb()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

// The faults injected in turn, one every few steps.
constexpr const char* faults[] = {
    "status 500",
    "drop",
    "garbage",
    "exception lineupDetailRequest 1001 The guide is busy.",
    "truncate 40",
    "exception * 1002 Try again later.",
    "batch-exception 1003 Service unavailable.",
    "times 2 status 503",
};

// What a walk did, and what went wrong on the way.
struct Tally {
    int keys = 0;
    int walks = 0;
    int plays = 0;
    int faults = 0;
    int missed = 0;
    std::map<std::string, int> boxTexts; // what the boxes said, and how often
    int64_t pacedMs = 0; // virtual time that moved with the real clock, a batch being out
};

class Soak {
public:
    explicit Soak(std::filesystem::path root) : root_(std::move(root)) {}
    ~Soak() { std::filesystem::remove_all(root_); }

    bool start();
    void walk();
    void stop();
    int64_t now() const { return clock_.milliseconds(); }
    bool running() const { return MainWindow::app() != nullptr; }
    const Tally& tally() const { return tally_; }
    size_t requests() const { return service_ ? service_->arrivals() : 0; }

private:
    void pass(int64_t ms);
    bool waitFor(const std::function<bool()>& done, int64_t limitMs = 20'000);
    void press(unsigned key, int times = 1);
    void miss(const char* what);
    void fault();
    bool onScreen(ScreenType type) const { return Utils::getCurrentScreen() == type && screen(); }
    Screen* screen() const { return MainWindow::app() ? MainWindow::app()->getCurrentScreen() : nullptr; }
    template <typename T>
    T* control(const char* key) const
    {
        Screen* s = screen();
        auto* layout = s ? dynamic_cast<LayoutEngine*>(s->getLayoutSlot(s->getOrientation())) : nullptr;
        return layout ? layout->find<T>(key) : nullptr;
    }
    GuideChannel* selected() const
    {
        auto* view = control<GuideView>("view");
        return view ? view->getSelectedChannel() : nullptr;
    }
    std::string selectedName() const { return selected() ? selected()->name : std::string(); }
    static std::string playing()
    {
        PlayerEngine* engine = PlayerEngine::instance();
        return engine ? engine->getCurrentAddress() : std::string();
    }

    bool toMainMenu();
    bool firstRun();
    void mainMenu();
    bool bookmark(int index);
    bool findRow(const std::string& name);
    bool openFolder(const std::string& name, int id);
    void typeNumber(int number);
    void back(int toLineup);
    void scrollGrid();
    bool play(const std::string& name);
    void miniGuide(bool fromLast);
    void clip();
    void settings();
    void subscriptions();

    std::filesystem::path root_;
    plat::VirtualClock clock_{static_cast<int64_t>(std::time(nullptr))};
    std::unique_ptr<kelosvc::Service> service_;
    std::optional<plat::MessageBoxRecorder> boxes_;
    Tally tally_;
};

bool Soak::start()
{
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    kelosvc::Options options;
    options.fixtures = std::filesystem::path(KELO_SERVICE_FIXTURES) / "default";
    options.keepAliveSeconds = 1;
    // One client: two threads answer it, both at work within the first minute. Each thread that
    // first allocates later would bring a malloc arena of its own to the reading at the end.
    options.workers = 2;
    service_ = std::make_unique<kelosvc::Service>(options);
    std::string error;
    if (!service_->start(error)) {
        std::fprintf(stderr, "soak: the test service: %s\n", error.c_str());
        return false;
    }
    // The device as the program sets it up: a fresh root, installed, on the virtual clock.
    plat::useClock(&clock_);
    plat::FileSystem::setRoot(root_);
    if (plat::Registry::load(plat::Registry::defaultStoreFile()).result != plat::Registry::LoadResult::Created ||
        !DeviceInstaller::install())
        return false;
    auto overrides = plat::RegistryKey::create(plat::RegistryRoot::CurrentUser, "Software\\Zorvetta\\override");
    if (!overrides || !overrides->setString("HOST", service_->hostAndPort()))
        return false;
    plat::SimulatedDevice::load();
    if (!plat::Display::configure(240, 320) || !plat::selectMediaEngine(plat::MediaEngine::Simulated))
        return false;
    (void)plat::showTaskBar();
    boxes_.emplace();
    if (!MainWindow::createMainWindow(plat::Resources::module(), plat::SW_SHOW))
        return false;
    Events::postEvent(EVENT_SET_SCREEN,
                      MainWindow::firstScreen(PropertyManager::getProperty("FTR"),
                                              PropertyManager::getProperty("NoDataWarningAtStartup")),
                      -1);
    return firstRun();
}

void Soak::stop()
{
    if (plat::HWND window = MainWindow::window())
        (void)plat::postMessage(window, plat::WM_CLOSE, 0, 0);
    (void)waitFor([this] { return !running(); }, 5'000);
    plat::SingleInstance::release();
    boxes_.reset();
    plat::useClock(nullptr);
    service_.reset();
}

// Moves the client's clock on; while a batch is out, at the pace of the real clock, so the
// answer arrives when it would have.
void Soak::pass(int64_t ms)
{
    while (ms > 0 && running()) {
        KeloService* client = KeloService::getInstance();
        int64_t step = std::min(ms, sliceMs);
        if (client && client->getInFlightCount() > 0) {
            step = std::min<int64_t>(ms, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(step));
            tally_.pacedMs += step;
        }
        plat::pumpUntilIdle();
        clock_.advance(step);
        plat::pumpUntilIdle();
        ms -= step;
    }
}

bool Soak::waitFor(const std::function<bool()>& done, int64_t limitMs)
{
    for (int64_t waited = 0; !done(); waited += 20) {
        if (waited >= limitMs || !running())
            return false;
        pass(20);
    }
    return true;
}

// A press and release, then the time a user takes before the next key.
void Soak::press(unsigned key, int times)
{
    for (int i = 0; i < times && running(); ++i) {
        plat::injectKeyPress(key);
        ++tally_.keys;
        pass(400);
    }
}

void Soak::miss(const char* what)
{
    ++tally_.missed;
    std::fprintf(stderr, "soak: %.1f min: %s (screen %d, lineup %d, row \"%s\")\n",
                 static_cast<double>(now()) / minuteMs, what, static_cast<int>(Utils::getCurrentScreen()),
                 Guide::getLineupId(), selectedName().c_str());
}

void Soak::fault()
{
    std::string error;
    if (!service_->command(faults[tally_.faults % std::size(faults)], error)) {
        std::fprintf(stderr, "soak: fault: %s\n", error.c_str());
        return;
    }
    ++tally_.faults;
}

// The main menu by the soft keys' "Shortcuts" or the guide's way back; else by the event the
// menu would post.
bool Soak::toMainMenu()
{
    if (onScreen(SCREEN_STREAMING))
        press(plat::VK_F1); // Guide
    for (int i = 0; i < 4 && onScreen(SCREEN_GUIDE); ++i)
        press(plat::VK_F1); // Back, up to the root and out
    if (!waitFor([this] { return onScreen(SCREEN_MAIN_MENU); }, 5'000)) {
        miss("no way back to the main menu");
        Events::postEvent(EVENT_SET_SCREEN, SCREEN_MAIN_MENU, 0);
    }
    return waitFor([this] {
        auto* list = control<ListBox>("list");
        return onScreen(SCREEN_MAIN_MENU) && list && list->getItems() == 4;
    });
}

// The data warning, the sign-up, the welcome clip ("Done" once it plays) and the main menu.
bool Soak::firstRun()
{
    if (!waitFor([this] { return onScreen(SCREEN_DATA_WARNING); }))
        return false;
    press(plat::VK_F2); // Continue
    if (!waitFor([this] { return onScreen(SCREEN_STREAMING) && !playing().empty(); }, 30'000))
        return false;
    pass(5'000);
    press(plat::VK_F1); // Done
    return toMainMenu();
}

void Soak::mainMenu()
{
    press(plat::VK_DOWN, 3);
    press(plat::VK_UP, 3);
}

bool Soak::bookmark(int index)
{
    if (!toMainMenu())
        return false;
    press(plat::VK_DOWN, index);
    press(plat::VK_RETURN);
    if (waitFor([this] { return onScreen(SCREEN_GUIDE) && selected(); }))
        return true;
    miss("the bookmark did not open the guide");
    return false;
}

bool Soak::findRow(const std::string& name)
{
    for (int i = 0; i < 12 && selectedName() != name; ++i)
        press(plat::VK_DOWN);
    return selectedName() == name;
}

bool Soak::openFolder(const std::string& name, int id)
{
    if (!findRow(name)) {
        miss(("no row " + name).c_str());
        return false;
    }
    press(plat::VK_RETURN);
    if (waitFor([this, id] { return Guide::getLineupId() == id && selected() && selectedName() != "loading..."; }))
        return true;
    miss(("the folder " + name + " did not open").c_str());
    return false;
}

void Soak::typeNumber(int number)
{
    for (char digit : std::to_string(number))
        press(static_cast<unsigned>(digit));
    if (!waitFor([this, number] { return selected() && selected()->number == number; }, 5'000))
        miss("the typed number did not select its channel");
}

void Soak::back(int toLineup)
{
    press(plat::VK_F1);
    if (!waitFor([toLineup] { return Guide::getLineupId() == toLineup; }, 5'000))
        miss("back did not go up");
}

// Rows down a page and more, hours to the right (each a new block of programme details), back.
// The first walk goes an hour and a half further, so that the programmes the grid shows later in
// the hour are loaded within the first minute.
void Soak::scrollGrid()
{
    const int halfHours = tally_.walks == 0 ? 11 : 8;
    press(plat::VK_DOWN, 14);
    press(plat::VK_RIGHT, halfHours);
    press(plat::VK_UP, 6);
    press(plat::VK_LEFT, halfHours);
}

// The channel of that row, once its address arrived, on the streaming screen.
bool Soak::play(const std::string& name)
{
    if (!findRow(name)) {
        miss(("no row " + name).c_str());
        return false;
    }
    if (!waitFor([this] { return selected() && !selected()->url.empty(); })) {
        miss(("no address for " + name).c_str());
        return false;
    }
    press(plat::VK_RETURN);
    if (!waitFor([this] { return onScreen(SCREEN_STREAMING) && !playing().empty(); })) {
        miss(("did not play " + name).c_str());
        return false;
    }
    ++tally_.plays;
    pass(8'000);
    return true;
}

// Up opens the mini guide on the channel playing, down moves to the next (up to the one before,
// from the last), select tunes it.
void Soak::miniGuide(bool fromLast)
{
    const std::string before = playing();
    press(plat::VK_UP);
    press(fromLast ? plat::VK_UP : plat::VK_DOWN);
    press(plat::VK_RETURN);
    if (waitFor([before] { return !playing().empty() && playing() != before; }, 10'000))
        ++tally_.plays;
    else
        miss("the mini guide did not tune another channel");
    pass(6'000);
    press(plat::VK_F1); // Guide: leaving stops the stream
}

void Soak::clip()
{
    if (play("Comedy Clips")) {
        press(plat::VK_F1); // Done
        (void)waitFor([this] { return onScreen(SCREEN_GUIDE); }, 5'000);
    }
}

// Both boxes ticked and ticked back, stored by "Done"; or one ticked and dropped by "Cancel".
void Soak::settings()
{
    press(plat::VK_F2); // Options
    press(plat::VK_DOWN, 2);
    press(plat::VK_RETURN); // Settings
    if (!waitFor([this] { return onScreen(SCREEN_SETTINGS); }, 5'000)) {
        miss("no settings screen");
        return;
    }
    const bool store = tally_.walks % 2 == 0;
    press(plat::VK_UP); // the screen keeps the row of the last visit
    press(plat::VK_RETURN, store ? 2 : 1);
    press(plat::VK_DOWN);
    press(plat::VK_RETURN, store ? 2 : 1);
    press(store ? plat::VK_F1 : plat::VK_F2); // Done or Cancel
    if (!waitFor([this] { return !onScreen(SCREEN_SETTINGS); }, 5'000))
        miss("the settings screen stayed");
}

// The user's packages, asked of the service on every visit: the request the walk's fault meets.
void Soak::subscriptions()
{
    fault();
    press(plat::VK_F2); // Options
    press(plat::VK_DOWN);
    press(plat::VK_RETURN); // Subscriptions
    if (!waitFor([this] { return onScreen(SCREEN_PREMIUM_CONTENT_SUB); }, 5'000)) {
        miss("no subscriptions screen");
        return;
    }
    (void)waitFor([] {
        KeloService* client = KeloService::getInstance();
        return client && client->getQueuedCount() == 0 && client->getInFlightCount() == 0;
    });
    pass(3'000);
    press(plat::VK_F1); // Back
    if (!waitFor([this] { return onScreen(SCREEN_GUIDE); }, 5'000))
        miss("the subscriptions screen stayed");
}

// One walk of every step, a minute or so of the user's time; a fault goes to the service before
// the steps that load something.
void Soak::walk()
{
    boxes_.emplace(); // the box records of this walk only: each box is answered at once
    mainMenu();
    if (bookmark(1)) { // "News & Sport", selected in the root line-up
        if (openFolder("News & Sport", 10)) {
            scrollGrid();
            const char* channels[] = {"Zorvetta News", "Weather Now", "Sport 24"};
            const size_t channel = static_cast<size_t>(tally_.walks) % std::size(channels);
            if (play(channels[channel]))
                miniGuide(channel + 1 == std::size(channels));
        }
    }
    if (bookmark(2) && openFolder("Entertainment", 20)) { // selected in the root line-up
        clip();
        subscriptions();
        if (openFolder("Music & Radio", 21)) {
            scrollGrid();
            back(20);
        }
    }
    if (bookmark(1) && openFolder("All Channels", 50)) {
        // A channel number typed, then rows on from it: every walk within the same 70 channels
        // (the first walk passes them all), from another of them.
        typeNumber(100 + 2 * (tally_.walks % 20));
        press(plat::VK_DOWN, tally_.walks == 0 ? 70 : 12);
        scrollGrid();
        settings();
        back(0);
    }
    for (const plat::MessageBoxRecorder::Record& box : boxes_->records())
        ++tally_.boxTexts[box.caption + ": " + box.text];
    plat::SimulatedMedia::reset(); // the engine's record of what it opened
    service_->forgetReceived();
    ++tally_.walks;
}

void report(const char* when, int64_t ms, long rss, long heap)
{
    std::printf("%-12s %5.1f min  VmRSS %7ld kB  heap in use %7ld kB\n", when, static_cast<double>(ms) / minuteMs, rss,
                heap);
    std::fflush(stdout);
}

} // namespace

int main()
{
    const auto begun = std::chrono::steady_clock::now();
    Soak soak(std::filesystem::temp_directory_path() / ("zorvetta-soak-" + std::to_string(::getpid())));
    if (!soak.start()) {
        std::fprintf(stderr, "soak: the client did not reach the main menu\n");
        return 2;
    }
    std::optional<long> firstRss;
    long firstHeap = 0;
    int64_t nextReport = 10 * minuteMs;
    while (soak.now() < runMs && soak.running()) {
        soak.walk();
        if (!firstRss && soak.now() >= minuteMs) {
            firstRss = residentKb();
            firstHeap = heapKb();
            report("first minute", soak.now(), *firstRss, firstHeap);
        }
        if (soak.now() >= nextReport) {
            report("", soak.now(), residentKb(), heapKb());
            nextReport += 10 * minuteMs;
        }
    }
    const bool ran = soak.running();
    const long endRss = residentKb();
    const long endHeap = heapKb();
    report("end", soak.now(), endRss, endHeap);
    const Tally& t = soak.tally();
    std::printf("walks %d, keys %d, streams %d, request batches %zu, faults %d, missed steps %d, paced %.1f s\n",
                t.walks, t.keys, t.plays, soak.requests(), t.faults, t.missed, static_cast<double>(t.pacedMs) / 1000);
    for (const auto& [text, count] : t.boxTexts)
        std::printf("box %dx  %s\n", count, text.c_str());
    soak.stop();
    const long growth = endRss - firstRss.value_or(endRss);
    std::printf("VmRSS growth %+ld kB (margin %ld kB%s), heap in use %+ld kB; %.0f s real\n", growth, marginKb,
                measured ? "" : ", not checked under the address sanitizer", endHeap - firstHeap,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
    if (!ran) {
        std::fprintf(stderr, "soak: the client ended before the hour was over\n");
        return 1;
    }
    // A fault may cost a step now and then; more than that and the walks measured something else.
    if (t.missed > t.walks / 4) {
        std::fprintf(stderr, "soak: the walks went astray\n");
        return 1;
    }
    if (measured && growth > marginKb) {
        std::fprintf(stderr, "soak: resident memory grew by more than the margin\n");
        return 1;
    }
    return 0;
}
