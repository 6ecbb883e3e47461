/*
 * Creates the media player inside its host window, opens and stops streams on it, and takes it
 * down again. create swaps the skin registry value just long enough to make the player, and play
 * needs that player. play sets the phase, counter and buffering timer that the timer ticks then
 * carry forward; stop cancels the timers and returns to idle. The volume is stored on each
 * setVolume and once more on release.
 */
#include "PlayerEngine.h"

#include "Callback.h"
#include "Events.h"
#include "PlayerSkin.h"
#include "PropertyManager.h"
#include "Utils.h"
#include "WMPWin.h"

#include "plat/Clock.h"
#include "plat/FileSystem.h"
#include "plat/Messages.h"
#include "plat/Window.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

PlayerEngine* PlayerEngine::engine = nullptr;
plat::WNDPROC PlayerEngine::previousVideoProcedure = nullptr;

namespace {

// The Volume setting as a number within 0 to 100; the default when it is empty or not a number.
int storedVolume()
{
    std::string text = PropertyManager::getProperty("Volume");
    long value = 0;
    // The whole text must be a number: "80%" or an overflowing value gives the default, while
    // "250" becomes 100 and "-5" becomes 0.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return PlayerEngine::defaultVolume;
    return static_cast<int>(std::clamp(value, 0L, 100L));
}

} // namespace

PlayerEngine::PlayerEngine() : sink(*this), volume(storedVolume())
{
    if (!engine)
        engine = this;
}

PlayerEngine::~PlayerEngine()
{
    release();
    // The timers carry this pointer, so they must be cancelled before the engine is gone.
    Callback::cancelCallback(bufferingTimer, this);
    cancelPictureTimers();
    if (engine == this)
        engine = nullptr;
}

bool PlayerEngine::create(int left, int top, int w, int h)
{
    x = left;
    y = top;
    width = w;
    height = h;
    PlayerSkin skin;
    if (!skin.save())
        return false;
    if (!skin.pointAtSkinFile() || !writeSkinFile(0, 0, width, height))
        return false; // the skin's destructor puts the old value back
    bool made = makeMediaPlayer();
    // restore stands first in the condition so that it runs even when making the player failed.
    if (!skin.restore() || !made)
        return false;
    // Replaces the full volume set by makeMediaPlayer with the stored one.
    player->setVolume(volume);
    plat::showWindow(hostWindow, plat::SW_SHOW);
    return true;
}

bool PlayerEngine::makeMediaPlayer()
{
    WMPWin::registerClass(Utils::getInstance());
    hostWindow = WMPWin::create(Utils::getMainWindow(), x, y, width, height, this);
    if (!hostWindow)
        return false;
    player = plat::MediaPlayer::create(hostWindow, &sink);
    if (!player)
        return false;
    // The video window exists only once the player is made. Its procedure is replaced to catch
    // taps, which land on it and not on the host window.
    videoWindow = plat::firstChild(hostWindow);
    previousVideoProcedure = plat::setWindowProc(videoWindow, videoProcedure);
    player->setVolume(100);
    return true;
}

plat::LRESULT PlayerEngine::videoProcedure(plat::HWND window, unsigned message, plat::WPARAM wParam,
                                           plat::LPARAM lParam)
{
    // The position is packed in lParam, x in the low 16 bits and y above: 0x00500028 is x 40, y
    // 80. The message still goes on to the old procedure.
    if (message == plat::WM_LBUTTONDOWN)
        Events::postEvent(EVENT_TAP, lParam & 0xFFFF, (lParam >> 16) & 0xFFFF, tapSource);
    return plat::callWindowProc(previousVideoProcedure, window, message, wParam, lParam);
}

// Order matters: the old procedure goes back while the video window is known, and the volume is
// read before closePlayer drops the player. After detach, destroying the host window no longer
// reaches this engine.
void PlayerEngine::release()
{
    if (videoWindow && previousVideoProcedure && plat::isWindow(videoWindow))
        plat::setWindowProc(videoWindow, previousVideoProcedure);
    if (player)
        (void)PropertyManager::setProperty("Volume", std::to_string(player->volume()));
    closePlayer();
    if (hostWindow)
        WMPWin::detach(hostWindow);
}

// Also called when the host window is destroyed, so it must work when the player is already gone.
void PlayerEngine::closePlayer()
{
    if (player) {
        player->stop();
        player.reset();
    }
    videoWindow = nullptr;
    currentAddress.clear();
}

void PlayerEngine::moveTo(int left, int top)
{
    x = left;
    y = top;
    if (hostWindow)
        plat::moveWindow(hostWindow, x, y, width, height, true);
}

bool PlayerEngine::play(const std::string& address)
{
    if (!player || address == currentAddress)
        return false;
    // A different address starts with a fresh count of stalled reopens; reopening the stalled one
    // keeps it, which is what limits the retries.
    if (address != stalledAddress) {
        stalledAddress.clear();
        stalledReopens = 0;
    }
    (void)player->open(address); // an address it cannot open never buffers: the time-out ends it
    currentAddress = address;
    phase = PHASE_OPENING;
    counter = 0;
    Callback::resetCallback(bufferingTimer, this, openingPeriodMs);
    return true;
}

void PlayerEngine::stop()
{
    if (player)
        player->stop();
    // With the address cleared, play accepts the same one again.
    currentAddress.clear();
    playedOk = false;
    showBusyCursor(false);
    cancelPictureTimers();
    Callback::cancelCallback(bufferingTimer, this);
    phase = PHASE_IDLE;
    counter = 0;
}

void PlayerEngine::setVolume(int value)
{
    if (!player)
        return;
    volume = std::clamp(value, 0, 100);
    player->setVolume(volume);
    (void)PropertyManager::setProperty("Volume", std::to_string(volume));
}

void PlayerEngine::setMute(bool on)
{
    if (!player)
        return;
    mute = on;
    player->setMute(on);
}

bool PlayerEngine::writeSkinFile(int left, int top, int w, int h)
{
    std::optional<std::filesystem::path> path = plat::FileSystem::map(PlayerSkin::skinPath);
    if (!path)
        return false;
    plat::LocalTime now;
    if (!plat::localTime(plat::epochSeconds(), now))
        return false;
    std::string text = PlayerSkin::fileText(left, top, w, h, now);
    std::error_code error;
    // Errors here and in the removal are ignored, because a file that cannot be opened or written
    // shows in file.good() below.
    std::filesystem::create_directories(path->parent_path(), error);
    std::filesystem::remove(*path, error);
    std::ofstream file(*path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing first flushes the text, so a failure at that point counts too.
    file.close();
    return !text.empty() && file.good();
}

void PlayerEngine::cancelPictureTimers()
{
    Callback::cancelCallback(blackScreenTimer, this);
    Callback::cancelCallback(stalledTimer, this);
}

void PlayerEngine::showBusyCursor(bool show)
{
    // Leaving when nothing changes keeps the showCursor calls paired.
    if (show == busyCursorShown)
        return;
    if (show) {
        previousCursor = plat::setCursor(plat::Cursor::Wait);
        plat::showCursor(true);
    } else {
        plat::setCursor(plat::Cursor::None);
        plat::showCursor(false);
    }
    busyCursorShown = show;
}
