/*
 * Plays scripted timelines on the video window instead of decoding media. Timelines are stored by
 * address in one mutex-guarded record; opening an address copies its steps, or the default ones,
 * and sets a window timer for each. The timer messages come back through handleMessage, which runs
 * the matching step: it reports to the player, updates the progress or paints the picture. The
 * same record keeps the opened addresses, the stop count and the last volume for later queries.
 */
#include "MediaBackend.h"
#include "plat/SimulatedMedia.h"
#include "plat/Timer.h"
#include "plat/Window.h"

#include <map>
#include <mutex>

// The simulated engine: each open starts the address's timeline as one-shot window timers on the
// video window, so time moves them, real or virtual.

namespace plat {

namespace {

// Shared by every backend and the static SimulatedMedia calls; lock guards all the other fields.
struct Script {
    std::mutex lock;
    std::map<std::string, std::vector<MediaStep>, std::less<>> timelines;
    std::vector<std::string> opened;
    int stops = 0;
    int volume = 100;
    bool mute = false;
};

Script& scriptState()
{
    static Script s;
    return s;
}

// Far above the step ids, so the repeating picture timer and the step timers can share one window.
constexpr uintptr_t changingTimer = 0x10000; // steps use ids 1, 2, ...
constexpr unsigned changingPeriodMs = 200;
constexpr int barShiftPerStep = 7;

// Seven colour bars across the picture, shifted by offset pixels.
void drawBars(Surface& surface, int offset)
{
    static constexpr uint32_t bars[] = {0xFFC0C0C0, 0xFFC0C000, 0xFF00C0C0, 0xFF00C000,
                                        0xFFC000C0, 0xFFC00000, 0xFF0000C0};
    if (surface.width <= 0)
        return;
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) {
            // The modulo wraps the bars around the picture. At width 240 and offset 0 the second
            // bar starts at x = 35 (35 * 7 / 240 = 1); at offset 7 it starts at x = 28, so a
            // growing offset moves the bars left.
            int column = ((x + offset) % surface.width) * 7 / surface.width;
            surface.row(y)[x] = bars[column];
        }
}

class SimulatedMediaBackend final : public MediaBackend {
public:
    explicit SimulatedMediaBackend(MediaPlayer& player) : player_(player) {}
    ~SimulatedMediaBackend() override { killTimers(); }

    void open(const std::string& url, uint64_t serial) override
    {
        // Must come before steps_ is replaced, because killTimers derives the ids to kill from its
        // size.
        killTimers();
        // Passed back with each delivery to the player, to name the open that it belongs to.
        serial_ = serial;
        progress_ = 0;
        {
            Script& s = scriptState();
            std::lock_guard guard(s.lock);
            s.opened.push_back(url);
            auto it = s.timelines.find(url);
            // The steps are copied, so scripting the address again affects later opens, not this
            // one. defaultTimeline takes no lock, so it can be called while the mutex is held.
            steps_ = it != s.timelines.end() ? it->second : SimulatedMedia::defaultTimeline();
        }
        draw(SimulatedPicture::Black);
        // Timer id i + 1 stands for steps_[i], which keeps 0 out of use; negative times are raised
        // to 0.
        for (size_t i = 0; i < steps_.size(); ++i)
            setTimer(player_.videoWindow(), i + 1, static_cast<unsigned>(std::max<int64_t>(steps_[i].atMs, 0)),
                     nullptr);
    }

    void stop() override
    {
        // The timers go first, while steps_ still tells how many there are.
        killTimers();
        steps_.clear();
        Script& s = scriptState();
        std::lock_guard guard(s.lock);
        ++s.stops;
    }

    void setVolume(int volume, bool mute) override
    {
        Script& s = scriptState();
        std::lock_guard guard(s.lock);
        s.volume = volume;
        s.mute = mute;
    }

    void setMaxBandwidth(long) override {}
    long bufferingProgress() const override { return progress_; }

    void handleMessage(unsigned message, WPARAM wParam, LPARAM) override
    {
        if (message != WM_TIMER)
            return;
        if (wParam == changingTimer) {
            ++phase_;
            drawBars(*windowSurface(player_.videoWindow()), phase_ * barShiftPerStep);
            return;
        }
        killTimer(player_.videoWindow(), wParam); // each step runs once
        // Id 1 runs steps_[0]; ids outside the current timeline are ignored.
        if (wParam >= 1 && wParam <= steps_.size())
            run(steps_[wParam - 1]);
    }

private:
    void run(const MediaStep& step)
    {
        switch (step.kind) {
        case MediaStep::Kind::Buffering:
            player_.deliverBuffering(serial_, step.value != 0);
            break;
        case MediaStep::Kind::Progress:
            progress_ = step.value;
            break;
        case MediaStep::Kind::Picture:
            draw(static_cast<SimulatedPicture>(step.value));
            break;
        case MediaStep::Kind::Ended:
            // Stops the movement but leaves the last picture on the surface.
            killTimer(player_.videoWindow(), changingTimer);
            player_.deliverPlayState(serial_, MEDIA_STATE_ENDED);
            break;
        }
    }

    void draw(SimulatedPicture picture)
    {
        // Any new picture first ends the movement of the previous one; only Changing starts the
        // timer again, below. phase_ is kept, so the bars resume from their last shift.
        killTimer(player_.videoWindow(), changingTimer);
        Surface* surface = windowSurface(player_.videoWindow());
        if (!surface)
            return;
        if (picture == SimulatedPicture::Black)
            std::fill(surface->pixels.begin(), surface->pixels.end(), 0xFF000000u);
        else
            drawBars(*surface, phase_ * barShiftPerStep);
        if (picture == SimulatedPicture::Changing)
            setTimer(player_.videoWindow(), changingTimer, changingPeriodMs, nullptr);
    }

    void killTimers()
    {
        HWND video = player_.videoWindow();
        for (size_t i = 0; i < steps_.size(); ++i)
            killTimer(video, i + 1);
        killTimer(video, changingTimer);
    }

    MediaPlayer& player_;
    std::vector<MediaStep> steps_;
    uint64_t serial_ = 0;
    long progress_ = 0;
    int phase_ = 0;
};

} // namespace

std::unique_ptr<MediaBackend> makeSimulatedMediaBackend(MediaPlayer& player)
{
    return std::make_unique<SimulatedMediaBackend>(player);
}

void SimulatedMedia::script(std::string_view url, std::vector<MediaStep> steps)
{
    Script& s = scriptState();
    std::lock_guard guard(s.lock);
    s.timelines[std::string(url)] = std::move(steps);
}

// Clears only the shared record; a backend that is already playing keeps its own copy of the steps
// and its timers.
void SimulatedMedia::reset()
{
    Script& s = scriptState();
    std::lock_guard guard(s.lock);
    s.timelines.clear();
    s.opened.clear();
    s.stops = 0;
    s.volume = 100;
    s.mute = false;
}

std::vector<MediaStep> SimulatedMedia::defaultTimeline()
{
    // Buffering runs from 500 to 1500 ms while progress climbs from 25 to 100, then the bars start
    // moving. There is no Ended step, so they move until a stop or another open.
    return {MediaStep::buffering(500, true),  MediaStep::progress(500, 25),    MediaStep::progress(750, 50),
            MediaStep::progress(1000, 75),    MediaStep::progress(1250, 100),  MediaStep::buffering(1500, false),
            MediaStep::picture(1500, SimulatedPicture::Changing)};
}

// Returns a copy made under the lock, in the order of opening and with repeated addresses kept.
std::vector<std::string> SimulatedMedia::opened()
{
    Script& s = scriptState();
    std::lock_guard guard(s.lock);
    return s.opened;
}

int SimulatedMedia::stops()
{
    Script& s = scriptState();
    std::lock_guard guard(s.lock);
    return s.stops;
}

int SimulatedMedia::lastVolume()
{
    Script& s = scriptState();
    std::lock_guard guard(s.lock);
    return s.volume;
}

bool SimulatedMedia::lastMute()
{
    Script& s = scriptState();
    std::lock_guard guard(s.lock);
    return s.mute;
}

} // namespace plat
