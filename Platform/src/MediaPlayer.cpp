/*
 * Puts a video child window inside a host window and drives one of two engines behind it. Creation
 * makes the window, settles the engine choice, which the whole process shares, and enters the
 * engine in a map by window. Through that map the window procedure hands on timers and engine
 * posts. Commands go down to the engine and its reports come back through the deliver methods. A
 * serial raised by open and stop ties both directions together, so reports of an earlier stream
 * are dropped.
 */
#include "plat/MediaPlayer.h"

#include "MediaBackend.h"
#include "plat/Messages.h"
#include "plat/Window.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <utility>

namespace plat {

namespace {

constexpr const char* videoClass = "plat.MediaVideo";

MediaEngine& selected()
{
    static MediaEngine engine = MediaEngine::Simulated;
    return engine;
}

// Set by preferRealMediaEngine until the first player checks that the real engine starts.
std::function<void(const std::string&)>& realStartUnchecked()
{
    static std::function<void(const std::string&)> cannotStart;
    return cannotStart;
}

// The real engine, when it was preferred without a check, falls back to the simulated one now
// if it cannot start.
void checkPreferredRealEngine()
{
    // Taking the callback out makes this a one-time check: later players find it empty and return
    // below without probing the engine.
    std::function<void(const std::string&)> cannotStart = std::exchange(realStartUnchecked(), nullptr);
    std::string why;
    if (!cannotStart || realMediaAvailable(&why))
        return;
    selected() = MediaEngine::Simulated;
    cannotStart(why);
}

// The engine behind each video window (UI thread).
std::unordered_map<HWND, MediaBackend*>& backends()
{
    static std::unordered_map<HWND, MediaBackend*> all;
    return all;
}

MediaBackend* backendOf(HWND window)
{
    auto it = backends().find(window);
    return it == backends().end() ? nullptr : it->second;
}

LRESULT videoProcedure(HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER || message >= WM_USER_MEDIA_BASE) {
        // Messages that arrive before create has entered the engine, or after the destructor has
        // removed it, are swallowed here.
        if (MediaBackend* backend = backendOf(window))
            backend->handleMessage(message, wParam, lParam);
        return 0;
    }
    return defWindowProc(window, message, wParam, lParam);
}

// Registers the video window class once per windowing state (a reset forgets classes).
void registerVideoClass()
{
    WindowClass windowClass;
    windowClass.name = videoClass;
    windowClass.procedure = videoProcedure;
    windowClass.background = 0xFF000000u;
    (void)registerClass(windowClass); // false when it is registered already
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

bool isPlayableAddress(std::string_view url)
{
    for (std::string_view scheme : {"http://", "https://", "rtsp://"})
        if (startsWith(url, scheme) && url.size() > scheme.size())
            return true;
    return false;
}

std::unique_ptr<MediaPlayer> MediaPlayer::create(HWND host, MediaEvents* events)
{
    if (!isWindow(host))
        return nullptr;
    registerVideoClass();
    WindowRect area = windowRect(host);
    HWND video = createWindow(0, videoClass, "", WS_CHILD | WS_VISIBLE, 0, 0, area.right - area.left,
                              area.bottom - area.top, host, nullptr);
    if (!video)
        return nullptr;
    std::unique_ptr<MediaPlayer> player(new MediaPlayer(video, events));
    // Must come before the choice is read, since it may switch it to the simulated engine.
    checkPreferredRealEngine();
    if (selected() == MediaEngine::Real)
        player->backend_ = makeRealMediaBackend(*player, nullptr);
    else
        player->backend_ = makeSimulatedMediaBackend(*player);
    // Returning here runs the player's destructor, which also destroys the video window.
    if (!player->backend_)
        return nullptr;
    backends()[video] = player->backend_.get();
    player->backend_->setVolume(player->volume_, player->mute_);
    return player;
}

MediaPlayer::MediaPlayer(HWND video, MediaEvents* events) : video_(video), events_(events) {}

MediaPlayer::~MediaPlayer()
{
    // The map holds a plain pointer, so the entry goes before the engine does and no message can
    // reach a destroyed one.
    backends().erase(video_);
    backend_.reset(); // its threads end before the window goes
    if (isWindow(video_))
        destroyWindow(video_);
}

bool MediaPlayer::open(std::string_view url)
{
    if (!isPlayableAddress(url))
        return false;
    url_ = url;
    // Raised before the engine starts, so that the new stream's reports match and those still
    // queued from the last one do not.
    ++serial_;
    backend_->open(url_, serial_);
    return true;
}

void MediaPlayer::stop()
{
    url_.clear();
    ++serial_; // what the stopped stream still has in the queue is dropped
    backend_->stop();
}

void MediaPlayer::setVolume(int volume)
{
    volume_ = std::clamp(volume, 0, 100);
    backend_->setVolume(volume_, mute_);
}

void MediaPlayer::setMute(bool mute)
{
    // The volume is kept apart from the mute flag, so unmuting brings back the old level.
    mute_ = mute;
    backend_->setVolume(volume_, mute_);
}

void MediaPlayer::setMaxBandwidth(long bitsPerSecond)
{
    maxBandwidth_ = std::max(0L, bitsPerSecond);
    backend_->setMaxBandwidth(maxBandwidth_);
}

long MediaPlayer::bufferingProgress() const
{
    return std::clamp(backend_->bufferingProgress(), 0L, 100L);
}

uint64_t MediaPlayer::framesDrawn() const
{
    return backend_->framesDrawn();
}

void MediaPlayer::deliverBuffering(uint64_t serial, bool start)
{
    // With the current serial at 6, a late report carrying 5 is ignored.
    if (serial == serial_ && events_)
        events_->buffering(start);
}

void MediaPlayer::deliverPlayState(uint64_t serial, int state)
{
    if (serial == serial_ && events_)
        events_->playStateChange(state);
}

bool selectMediaEngine(MediaEngine engine, std::string* why)
{
    // A failed check leaves the earlier choice and any pending check as they were.
    if (engine == MediaEngine::Real && !realMediaAvailable(why))
        return false;
    selected() = engine;
    // An explicit choice cancels the check left by preferRealMediaEngine.
    realStartUnchecked() = nullptr;
    return true;
}

void preferRealMediaEngine(std::function<void(const std::string& why)> cannotStart)
{
    selected() = MediaEngine::Real;
    // An empty function means that no check is pending, so a missing callback is replaced by one
    // that does nothing.
    realStartUnchecked() = cannotStart ? std::move(cannotStart) : [](const std::string&) {};
}

MediaEngine mediaEngine()
{
    return selected();
}

bool audioOutputAvailable()
{
    return realAudioOutputAvailable();
}

} // namespace plat
