// Start-up and peak memory of the zorvetta program, run as a child process (headless, writing
// its frames) against the test service in this process.
//
// Start-up: a later run (the user signed up, the guide cached, the data warning turned off) from
// the process start to the first frame that shows the main menu, against the sum of its
// unavoidable parts: the start of the cheapest program on the platform layer up to its first
// frame of an empty screen, the one sign-in round trip (the batch of two requests the client
// sent, its bytes replayed on a bare libcurl loop, a new connection each), and the writing of the
// frames the client wrote before the main menu's (the same pictures through the same PNG writer;
// the empty screen writes only its one). The three are measured in turn in every run, and the
// ratio printed is the median of the runs' ratios.
//
// Memory: the peak resident size of a later run that opens the 500-channel line-up (read from
// the cache) and pages its grid through a day of programmes, against the same walk with that
// line-up empty. Medians over repeated runs are printed.
//
// Usage: startup [start-up|memory] (both when not given).
#include "ClientProcess.h"
#include "InstalledDevice.h"
#include "MainMenuLook.h"

#include "Service.h"
#include "plat/Png.h"

#include <curl/curl.h>

#include <poll.h>
#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kChannels = 500;
constexpr int kFirstChannelId = 5000; // the generated line-up's, tools/kelo-service/fixtures/default
constexpr int kStartupRuns = 21;
constexpr int kRoundTripsPerRun = 15;
constexpr int kMemoryRuns = 3;

// The first run: "Continue" on the data warning, the sign-up, the welcome clip's "Done" (the left
// soft key does nothing on the main menu), then the second bookmark opens the guide's top at
// "News & Sport", three down to "All Channels", which is opened and stays until it is cached.
// The guide chooses the entry it drew last: each key waits for the drawing of the one before.
const std::string toAllChannels =
    "key DOWN\nkey ENTER\nwait 2000\nkey DOWN\nwait 200\nkey DOWN\nwait 200\nkey DOWN\nwait 200\nkey ENTER\n";
const std::string firstWalk = "wait 300\nkey F2\nwait 900\nkey F1\nwait 400\nkey F1\nwait 400\nkey F1\nwait 500\n" +
                              toAllChannels;

// A later run's walk to "All Channels" as above, then through a day of its grid at 240x320: a tap
// on the down arrow pages six rows (the service is asked for twelve channels' three hours), 84
// pages go round the 500 channels; then three taps on the right arrow move the grid's hour on
// by three hours, seven times.
std::string dayWalk()
{
    std::string walk = "wait 1500\n" + toAllChannels + "wait 1500\n";
    for (int hours = 0; hours < 7; ++hours) {
        for (int page = 0; page < (kChannels + 5) / 6; ++page)
            walk += "tap 234 242\nwait 15\n";
        walk += "tap 180 289\nwait 15\ntap 180 289\nwait 15\ntap 180 289\nwait 15\n";
    }
    return walk;
}

double seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9; }

double wallNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return seconds(now);
}

// The wall-clock times at which frame files appear in a folder (each is written aside and renamed
// into place), taken by a thread that the kernel's notice of each wakes. File times would not do:
// they move in steps of the kernel's tick.
class FrameClock {
public:
    explicit FrameClock(const fs::path& dir)
        : fd(inotify_init1(IN_CLOEXEC)), watch(inotify_add_watch(fd, dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE))
    {
        if (fd < 0 || watch < 0)
            throw std::runtime_error("cannot watch " + dir.string());
        reader = std::thread([this] { read(); });
    }
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;
    ~FrameClock()
    {
        stop = true;
        reader.join();
        ::close(fd);
    }
    // When the file of that name appeared; 0 when it did not.
    double at(const std::string& name)
    {
        std::lock_guard guard(lock);
        auto it = times.find(name);
        return it == times.end() ? 0 : it->second;
    }

private:
    void read()
    {
        alignas(inotify_event) char buffer[8192];
        while (!stop) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            const double now = wallNow();
            std::lock_guard guard(lock);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    times.try_emplace(event->name, now);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    int fd;
    int watch;
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::map<std::string, double> times;
    std::thread reader;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void print(const char* what, const std::vector<double>& ms)
{
    std::printf("%-52s median %8.2f ms  (min %.2f, max %.2f, %zu runs)\n", what, median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), ms.size());
}

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "startup: %s\n", why.c_str());
    std::exit(1);
}

// One fixture set served on a free loopback port, with a device root of its own.
struct World {
    fs::path base;
    fs::path root;
    std::unique_ptr<kelosvc::Service> service;
    ClientProcess client;

    World(const fs::path& base, const fs::path& fixtures) : base(base), root(base / "root")
    {
        fs::create_directories(base);
        kelosvc::Options options;
        options.fixtures = fixtures;
        service = std::make_unique<kelosvc::Service>(options);
        if (std::string error; !service->start(error))
            fail("the test service: " + error);
    }

    fs::path cache() const { return root / "Program Files" / "Zorvetta" / "cache"; }
    fs::path frames() const { return base / "frames"; }

    // Starts the client on the root, its frames folder watched by the clock when one is given;
    // the wall-clock time just before the process starts.
    double start(const std::vector<std::string>& extra, std::unique_ptr<FrameClock>* clock = nullptr)
    {
        std::vector<std::string> arguments{"--root", root.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        client.useFrames(frames());
        if (clock)
            *clock = std::make_unique<FrameClock>(frames());
        const double started = wallNow();
        if (!client.spawn(arguments, {}, base / "client.log"))
            fail("the client did not start");
        return started;
    }
    // Ends the client through its own shut-down (SIGTERM), as a person closing it would.
    void end()
    {
        if (client.processId() > 0)
            (void)::kill(client.processId(), SIGTERM);
        if (client.waitForExit(20s) != 0)
            fail("the client did not end cleanly; see " + (base / "client.log").string());
    }
    std::string script(const std::string& name, const std::string& text) const
    {
        const fs::path file = base / name;
        std::ofstream(file) << text;
        return file.string();
    }

    // Installs the root and runs the first run until "All Channels" and its entries are cached.
    void prepare(int channels)
    {
        if (!InstalledDevice::install(root, service->hostAndPort(), {{"NoDataWarningAtStartup", "1"}},
                                      base / "scratch.db"))
            fail("the device root could not be installed");
        start({"--media", "simulated", "--input", script("first.txt", firstWalk)});
        const fs::path last = channels == 0 ? cache() / "lineups" / "l50"
                                            : cache() / "channels" / std::to_string(kFirstChannelId + channels - 1) /
                                                  ("c" + std::to_string(kFirstChannelId + channels - 1));
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!fs::exists(last) || !fs::exists(cache() / "lineups" / "l50")) {
            if (std::chrono::steady_clock::now() > deadline || !client.running())
                fail("the first run did not cache the line-up; frames in " + frames().string());
            std::this_thread::sleep_for(100ms);
        }
        std::this_thread::sleep_for(500ms);
        end();
    }

    // The time from the process start to the first frame that shows the main menu; the frames
    // written before that one are kept in before.
    double laterStart(const std::vector<std::string>& extra, std::vector<plat::Surface>& before)
    {
        std::unique_ptr<FrameClock> clock;
        const double started = start(extra, &clock);
        if (!client.waitForFrame(MainMenuLook::shown, 30s))
            fail("a later run did not reach the main menu; frames in " + frames().string());
        end();
        before.clear();
        for (const fs::path& file : client.frameFiles()) {
            std::optional<plat::Surface> frame = ClientProcess::readFrame(file);
            if (!frame)
                break;
            if (MainMenuLook::shown(*frame)) {
                if (const double shown = clock->at(file.filename().string()); shown > 0)
                    return shown - started;
                break;
            }
            before.push_back(std::move(*frame));
        }
        fail("the main menu's frame went missing");
    }
};

// The time to write the pictures as the client writes its frames, one file each.
double writeFrames(const World& world, const std::vector<plat::Surface>& pictures)
{
    const fs::path dir = world.base / "floor-frames";
    fs::create_directories(dir);
    const double begun = wallNow();
    for (size_t i = 0; i < pictures.size(); ++i)
        if (!plat::writePngFile((dir / ("frame-" + std::to_string(i) + ".png")).string(), pictures[i]).empty())
            fail("a frame could not be written");
    return wallNow() - begun;
}

// The same program's start up to its first frame, for the cheapest program that presents one.
double emptyScreenStart(World& world)
{
    world.client.program = EMPTY_SCREEN_PROGRAM;
    std::unique_ptr<FrameClock> clock;
    const double started = world.start({}, &clock);
    const std::optional<int> code = world.client.waitForExit(20s);
    world.client.program = ZORVETTA_PROGRAM;
    const fs::path frame = world.frames() / "frame-00000.png";
    if (code != 0 || !ClientProcess::readFrame(frame) || clock->at(frame.filename().string()) == 0)
        fail("the empty screen presented no frame");
    return clock->at(frame.filename().string()) - started;
}

// The sign-in batch as the client sent it.
struct Batch {
    std::string url;
    std::string contentType;
    std::string body;
};

bool isSignIn(const kelosvc::Received& r)
{
    return r.elements == std::vector<std::string>{"startSessionRequest", "authorizationRequest"};
}

Batch lastSignIn(const World& world)
{
    const std::vector<kelosvc::Received> received = world.service->received();
    auto it = std::find_if(received.rbegin(), received.rend(), isSignIn);
    if (it == received.rend())
        fail("no sign-in batch of two requests reached the service");
    Batch batch{"http://" + world.service->hostAndPort() + it->target, "", it->body};
    for (const auto& [name, value] : it->headers)
        if (name == "Content-Type")
            batch.contentType = "Content-Type: " + value;
    return batch;
}

// The batches one later run sends, in order, each as its request elements.
std::string batchesOf(const World& world)
{
    std::string text;
    for (const kelosvc::Received& r : world.service->received()) {
        if (r.elements.empty()) {
            text += "  [] (the client log alone, sent at the end)\n";
            continue;
        }
        text += "  [";
        for (const std::string& e : r.elements)
            text += (&e == &r.elements.front() ? "" : " ") + e;
        text += "]\n";
    }
    return text;
}

size_t ignore(char*, size_t size, size_t count, void*) { return size * count; }

// The batch posted again and again on a new connection each time, as a starting process makes one.
std::vector<double> bareRoundTrips(const Batch& batch, int count)
{
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, batch.contentType.c_str());
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, batch.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, batch.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(batch.body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ignore);
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        const auto begun = std::chrono::steady_clock::now();
        long status = 0;
        if (curl_easy_perform(curl) != CURLE_OK ||
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200)
            fail("the bare sign-in POST failed");
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count());
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return ms;
}

// A kilobyte figure of /proc/<pid>/status ("VmHWM", "VmRSS").
long statusKb(pid_t pid, const std::string& field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// What the day walk asked of the service: detail batches and the distinct channels in them.
std::pair<int, size_t> detailRequests(const World& world)
{
    int batches = 0;
    std::set<std::string> ids;
    for (const kelosvc::Received& r : world.service->received()) {
        if (std::find(r.elements.begin(), r.elements.end(), "lineupDetailRequest") == r.elements.end())
            continue;
        ++batches;
        for (size_t at = r.body.find("idList=\""); at != std::string::npos; at = r.body.find("idList=\"", at + 1)) {
            std::stringstream list(r.body.substr(at + 8, r.body.find('"', at + 8) - at - 8));
            for (std::string id; std::getline(list, id, ',');)
                ids.insert(id);
        }
    }
    return {batches, ids.size()};
}

// The milliseconds a script waits in all.
int waitsOf(const std::string& script)
{
    std::istringstream lines(script);
    int ms = 0;
    for (std::string verb; lines >> verb;)
        if (verb == "wait") {
            int n = 0;
            lines >> n;
            ms += n;
        }
    return ms;
}

// The peak resident size in KiB of a later run through the day walk, read once the walk's waits
// are over and neither new frames nor requests came for two seconds.
long dayWalkPeakKb(World& world, const std::string& walk, std::pair<int, size_t>& asked)
{
    world.service->reset();
    world.start({"--input", world.script("day.txt", walk)});
    std::this_thread::sleep_for(std::chrono::milliseconds(waitsOf(walk)));
    for (;;) {
        const size_t frames = world.client.frameFiles().size();
        const size_t arrivals = world.service->arrivals();
        std::this_thread::sleep_for(2s);
        if (!world.client.running())
            fail("the client ended during the day walk; see " + (world.base / "client.log").string());
        if (world.client.frameFiles().size() == frames && world.service->arrivals() == arrivals)
            break;
    }
    const long peak = statusKb(world.client.processId(), "VmHWM");
    world.end();
    asked = detailRequests(world);
    return peak;
}

// The default fixtures with the generated line-up made with no channels.
fs::path emptyLineupFixtures(const fs::path& base)
{
    const fs::path from = fs::path(KELO_SERVICE_FIXTURES) / "default";
    const fs::path to = base / "fixtures-empty";
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
    std::ifstream in(from / "generated.txt");
    std::string text, line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != '#') {
            std::istringstream words(line);
            std::string folder, channels, rest;
            words >> folder >> channels;
            std::getline(words, rest);
            line = folder + " 0" + rest;
        }
        text += line + "\n";
    }
    std::ofstream(to / "generated.txt") << text;
    return to;
}

void startup(World& world)
{
    std::vector<plat::Surface> before;
    world.service->reset();
    (void)world.laterStart({}, before); // warm: the files read once, the service's answers made
    const std::string batches = batchesOf(world);
    const Batch signIn = lastSignIn(world);
    std::vector<double> later, empty, roundTrip, frames, ratios;
    size_t framesBefore = 0;
    for (int i = 0; i < kStartupRuns; ++i) {
        world.service->reset();
        later.push_back(world.laterStart({}, before) * 1000);
        framesBefore = before.size();
        empty.push_back(emptyScreenStart(world) * 1000);
        roundTrip.push_back(median(bareRoundTrips(signIn, kRoundTripsPerRun)));
        frames.push_back(writeFrames(world, before) * 1000);
        ratios.push_back(later.back() / (empty.back() + roundTrip.back() + frames.back()));
    }

    std::printf("A later run's batches, in the order the service took them:\n%s", batches.c_str());
    print("later run: process start to the main menu's frame", later);
    print("empty screen: process start to its frame", empty);
    print("sign-in batch on bare libcurl, a new connection each", roundTrip);
    const std::string written = "the " + std::to_string(framesBefore) + " frames before the main menu's, written";
    print(written.c_str(), frames);
    std::printf("floor: empty screen + round trip + frames; the ratio is the median of %d runs' ratios\n",
                kStartupRuns);
    std::printf("ratio startup/floor: %.2f\n", median(ratios));
}

void memory(World& full, World& none)
{
    std::vector<double> fullKb, noneKb;
    std::pair<int, size_t> fullAsked, noneAsked;
    for (int i = 0; i < kMemoryRuns; ++i) {
        fullKb.push_back(static_cast<double>(dayWalkPeakKb(full, dayWalk(), fullAsked)));
        noneKb.push_back(static_cast<double>(dayWalkPeakKb(none, dayWalk(), noneAsked)));
    }
    if (fullAsked.second < kChannels)
        std::printf("warning: the day walk asked for the programmes of %zu channels only\n", fullAsked.second);
    std::printf("peak resident (VmHWM), %d-channel line-up, a day paged: %8.0f KiB  (%d detail batches, %zu channels)\n",
                kChannels, median(fullKb), fullAsked.first, fullAsked.second);
    std::printf("peak resident (VmHWM), empty line-up, the same walk:   %8.0f KiB  (%d detail batches)\n",
                median(noneKb), noneAsked.first);
    std::printf("difference per channel: %.1f KiB  (medians of %d runs each)\n",
                (median(fullKb) - median(noneKb)) / kChannels, kMemoryRuns);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string part = argc > 1 ? argv[1] : "";
    if (!part.empty() && part != "start-up" && part != "memory")
        fail("usage: startup [start-up|memory]");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const fs::path base = fs::temp_directory_path() / ("zorvetta-bench-startup-" + std::to_string(::getpid()));
    fs::remove_all(base);
    {
        World full(base / "full", fs::path(KELO_SERVICE_FIXTURES) / "default");
        full.prepare(kChannels);
        if (part != "memory")
            startup(full);
        if (part != "start-up") {
            World none(base / "none", emptyLineupFixtures(base));
            none.prepare(0);
            memory(full, none);
        }
    }
    InstalledDevice::release(base / "scratch.db");
    fs::remove_all(base);
    curl_global_cleanup();
    return 0;
}
