// The engine's watching of a stream: the buffering timer with its progress and time-out, the
// black-picture and frozen-picture checks, and the media player's two events.
#include "PlayerEngine.h"

#include "Callback.h"
#include "Events.h"
#include "Utils.h"

#include "plat/Display.h"
#include "plat/ScreenContext.h"

#include <cstdlib>
#include <optional>

namespace {

constexpr const char* unavailableText = "This channel is currently unavailable (7000)";
// The box reaches 32 pixels each way from the middle: on a 240 by 320 display it covers x 88 to
// 152 and y 128 to 192.
constexpr int cursorBoxHalf = 32;

struct Area {
    int left, top, width, height;
};

// Where the picture is sampled, in screen coordinates, by display size.
std::optional<Area> samplingArea(OrientationType orientation)
{
    // An orientation without an area here makes drawPoint fail, so the black and frozen checks
    // both report nothing found.
    switch (orientation) {
    case ORIENTATION_PORTRAIT: return Area{0, 26, 240, 180};
    case ORIENTATION_SQUARE: return Area{0, 30, 240, 180};
    case ORIENTATION_LANDSCAPE: return Area{40, 30, 320, 180};
    case ORIENTATION_RESERVED: return Area{0, 0, 320, 240};
    case ORIENTATION_SQUARE_320: return Area{0, 40, 320, 240};
    default: return std::nullopt;
    }
}

// Inside the box the busy cursor takes in the middle of the screen, edges included.
bool inCursorBox(int x, int y)
{
    int cx = plat::Display::width() / 2;
    int cy = plat::Display::height() / 2;
    return x >= cx - cursorBoxHalf && x <= cx + cursorBoxHalf && y >= cy - cursorBoxHalf && y <= cy + cursorBoxHalf;
}

} // namespace

void PlayerEngine::bufferingTimer(void* data)
{
    static_cast<PlayerEngine*>(data)->bufferingTick();
}

void PlayerEngine::blackScreenTimer(void* data)
{
    static_cast<PlayerEngine*>(data)->blackScreenTick();
}

void PlayerEngine::stalledTimer(void* data)
{
    static_cast<PlayerEngine*>(data)->stalledTick();
}

// One timer serves the whole opening, and phase selects what a tick means. A branch that returns
// without resetCallback ends the ticking until onBuffering or play starts it again.
void PlayerEngine::bufferingTick()
{
    long progress = player ? player->bufferingProgress() : 0;
    switch (phase) {
    case PHASE_OPENING:
        showBusyCursor(false);
        cancelPictureTimers();
        if (counter < openingSeconds) {
            ++counter;
            Events::postEvent(EVENT_PROGRESS, counter);
            Callback::resetCallback(bufferingTimer, this, openingPeriodMs);
            return;
        }
        Callback::cancelCallback(bufferingTimer, this);
        // stop() clears currentAddress and returns to idle, so the same address can be played
        // again after the time-out.
        stop();
        Utils::KeloAlert(unavailableText, "Zorvetta", "ERROR");
        Events::postEvent(EVENT_BACK, -1);
        return;
    case PHASE_BUFFERING:
        // counter still holds the seconds reached while opening. With 5 there, a progress of 3 is
        // polled silently and 40 is posted on each tick, while exactly 5, or 100, sets no timer
        // and the polling ends until buffering finishes.
        if (progress < 100 && progress > counter) {
            Events::postEvent(EVENT_PROGRESS, progress);
            Callback::resetCallback(bufferingTimer, this, bufferingPeriodMs);
        } else if (progress < counter) {
            Callback::resetCallback(bufferingTimer, this, bufferingPeriodMs);
        }
        return;
    case PHASE_BUFFERING_ENDED:
        Events::postEvent(EVENT_PROGRESS, 100);
        Callback::cancelCallback(bufferingTimer, this);
        phase = PHASE_IDLE;
        counter = 0;
        // The 100 is posted whatever the real progress was. Buffering that ended at 90 leaves
        // playedOk false, and no picture check starts.
        playedOk = progress == 100;
        if (playedOk) {
            Callback::resetCallback(blackScreenTimer, this, blackPeriodMs);
            if (stallCheckOn)
                Callback::resetCallback(stalledTimer, this, blackPeriodMs);
        }
        return;
    case PHASE_IDLE:
        return;
    }
}

void PlayerEngine::onBuffering(bool start)
{
    if (start) {
        Callback::cancelCallback(bufferingTimer, this);
        phase = PHASE_BUFFERING;
        // A stream that already played well is not polled when it buffers again. Its phase still
        // changes, which keeps blackScreenTick from touching the cursor meanwhile.
        if (!playedOk)
            Callback::resetCallback(bufferingTimer, this, bufferingPeriodMs);
        return;
    }
    phase = PHASE_BUFFERING_ENDED;
    Callback::resetCallback(bufferingTimer, this, bufferingPeriodMs);
}

void PlayerEngine::onPlayStateChange(int state)
{
    if (state == plat::MEDIA_STATE_ENDED)
        Events::postEvent(EVENT_MEDIA_ENDED, -1);
}

// Rearms itself on both paths, so it runs until cancelPictureTimers: at the short period while
// black, to notice the picture soon, and at the normal one otherwise.
void PlayerEngine::blackScreenTick()
{
    if (IsBlack(samplePoints)) {
        if (!busyCursorShown && phase == PHASE_IDLE)
            showBusyCursor(true);
        Callback::resetCallback(blackScreenTimer, this, blackAgainMs);
        return;
    }
    if (busyCursorShown && phase == PHASE_IDLE)
        showBusyCursor(false);
    Callback::resetCallback(blackScreenTimer, this, blackPeriodMs);
}

// The first tick takes samples and later ones compare against them. If sampling failed,
// takeNewSamples stays true and the next tick tries again.
void PlayerEngine::stalledTick()
{
    bool frozen = IsStalled(takeNewSamples);
    if (frozen && stalledReopens < maxStalledReopens) {
        ++stalledReopens;
        stalledAddress = currentAddress;
        // stop() clears currentAddress, so the address is copied first. The stop is needed because
        // play refuses the current address, and stalledAddress makes play keep the reopen count.
        std::string address = currentAddress;
        stop();
        play(address);
        takeNewSamples = true;
        return; // armed again when the new buffering ends well
    }
    if (!frozen && !takeNewSamples)
        stalledReopens = 0; // the picture was seen to change
    takeNewSamples = !samplesTaken;
    if (stallCheckOn)
        Callback::resetCallback(stalledTimer, this, stalledPeriodMs);
}

template <typename Screen>
bool PlayerEngine::drawPoint(const Screen& screen, Sample& out)
{
    std::optional<Area> area = samplingArea(Utils::getOrientation());
    if (!area || area->width <= 0 || area->height <= 0)
        return false;
    // The busy cursor's own pixels would make a black picture look lit and hide the cursor again,
    // so its box is left out while a cursor is visible.
    bool cursorShown = plat::cursorVisible();
    // drawsLeft is shared by all points of one check, so unreadable or skipped pixels cannot keep
    // the loop going.
    while (drawsLeft > 0) {
        --drawsLeft;
        int px = area->left + std::rand() % area->width;
        int py = area->top + std::rand() % area->height;
        if (cursorShown && inCursorBox(px, py))
            continue;
        plat::Color color = screen.pixel(px, py);
        if (color == plat::CLR_INVALID)
            continue;
        out = {px, py, color};
        return true;
    }
    return false;
}

// One lit point, or one that cannot be drawn, settles the answer as false, so a failed reading
// never brings up the busy cursor.
bool PlayerEngine::IsBlack(int n)
{
    std::unique_ptr<plat::ScreenContext> screen = plat::ScreenContext::get();
    if (!screen) {
        Utils::KeloAlert("IsBlack::GetDC Failed", "Zorvetta", "ERROR");
        return false;
    }
    drawsLeft = maxSampleDraws;
    for (int found = 0; found < n; ++found) {
        Sample point;
        if (!drawPoint(*screen, point) || point.color != 0)
            return false;
    }
    return true;
}

bool PlayerEngine::IsStalled(bool takeNew)
{
    std::unique_ptr<plat::ScreenContext> screen = plat::ScreenContext::get();
    if (!screen) {
        Utils::KeloAlert("IsStalled::GetDC Failed", "ERROR", "ERROR");
        return false;
    }
    if (takeNew) {
        drawsLeft = maxSampleDraws;
        samplesTaken = true;
        for (Sample& sample : samples)
            samplesTaken = samplesTaken && drawPoint(*screen, sample);
        return false;
    }
    if (!samplesTaken)
        return false;
    bool changed = false;
    // Runs through all samples even after a change, so each stored colour is fresh for the next
    // comparison.
    for (Sample& sample : samples) {
        plat::Color now = screen->pixel(sample.x, sample.y);
        changed = changed || now != sample.color;
        sample.color = now;
    }
    return !changed;
}
