#pragma once

#include "OrientationType.h"
#include "Screen.h"
#include "StreamingBreakTimer.h"

#include "plat/Types.h"

#include <optional>
#include <string>

struct ChannelInfo;

// The video screen: plays a live channel chosen in the guide, or a clip handed in with the screen
// switch. It owns the soft keys and their options menu, full-screen mode, the mute flag (kept from
// one visit to the next) and the break timer that asks "Are you still there?" and leaves for the
// guide when nobody answers. Its layouts hold the player, the activity zone and the mini guide;
// its handlers turn keys, taps and player events into the actions here. UI thread.
class StreamingScreen : public Screen {
public:
    // The soft-key sets: a live channel, a clip, and the prompt's single "OK".
    enum SoftKeyType : int { SOFTKEYS_STANDARD = 0, SOFTKEYS_VOD = 1, SOFTKEYS_PROMPT = 2 };

    // Unset until the first visit: fFirstRunDone from the FTR setting.
    StreamingScreen();
    // Deletes the channel record still held, then the screen.
    ~StreamingScreen() override;
    static Screen* make() { return new StreamingScreen(); }

    // Attaches the screen's handler and makes its soft keys; false when the handler cannot be attached.
    bool create() override;
    // Entering with a ChannelInfo (owned from here) or 0; leaving frees it.
    void screenSwitch(bool entering, long data) override;

    // Builds one soft-key set; nothing without a soft-key control.
    void configureSoftkeys(SoftKeyType type);
    SoftKeyType getSoftkeyType() const { return softkeyType; }
    // Stores the mute flag and labels the options item "Mute" or "Unmute"; asks for a render
    // (the layouts apply it to the player).
    void setMuted(bool muted);
    bool isMuted() const { return fMuted; }

    // Enters or leaves full-screen video. Entering turns the display when it must (when it cannot,
    // the screen stays windowed and the answer is still true), hides the task bar and soft keys and
    // fills the display; leaving turns the display back and restores the window rectangle saved on
    // entering, or the work area below the task bar when none fits (false, changing nothing, when
    // full screen began at a square size). Asking for the state in force changes nothing.
    bool showFullscreen(bool on);
    // After the application was activated again: fills the display again while in full screen.
    bool restoreFullscreen();
    bool isFullscreen() const { return fFullscreen; }
    bool isFullscreenByDefault() const { return fFullscreenByDefault; }
    OrientationType getFullscreenOrientation() const { return fullscreenOrientation; }
    void setFullscreenOrientation(OrientationType orientation) { fullscreenOrientation = orientation; }

    // The break timer: activity (clearPrompt answers a shown prompt), stop, and a new start.
    void resetBreakTimer(bool clearPrompt);
    void stopBreakTimer();
    void armBreakTimer();
    bool isPromptShown() const { return breakTimer.isPromptShown(); }
    const StreamingBreakTimer& getBreakTimer() const { return breakTimer; }

    // What a key or tap that ends full screen does: leaves full screen, or, with full screen by
    // default, the screen (to the guide after a purchase, to the main menu after the first run's
    // welcome clip, else back); true.
    bool fullScreenExit();
    // The end of a clip or of full screen by default: back where it came from, or, the first time
    // the welcome clip ends, the main menu.
    void endPlayback();
    bool isFirstRunDone() const { return fFirstRunDone; }
    void setFirstRunDone(bool done) { fFirstRunDone = done; }

    // For the layouts: the record handed in (or null), whether channel data may be read, and
    // whether a clip plays.
    ChannelInfo* getStaticChannelInfo() const { return staticChannelInfo; }
    bool isChannelInfoFinalized() const { return fChannelInfoFinalized; }
    bool isVODPlayback() const;

    // The timed and menu callbacks (data: the screen; nothing for null).
    static void onBreakTimer(void* data);
    static void onVodDone(void* data);
    static void onToggleMute(void* data);
    static void onSoftkeyOk(void* data);

private:
    Layout* createLayout(OrientationType orientation) override;
    // The first run's welcome clip is over: the main menu, with its bookmarks asked for.
    void showMainMenuAfterWelcome();
    // Fills the display with the main window.
    static void fillDisplay();
    // The rectangle to give the main window back when full screen ends.
    plat::WindowRect restoredRect() const;

    bool fChannelInfoFinalized = false;
    bool fMuted = false;
    ChannelInfo* staticChannelInfo = nullptr; // owned
    StreamingBreakTimer breakTimer;
    bool fFirstRunDone = false;
    bool fFullscreen = false;
    bool fFullscreenByDefault = false;
    std::optional<plat::WindowRect> portraitRect;  // saved on entering full screen from portrait
    std::optional<plat::WindowRect> landscapeRect; // saved on entering full screen from landscape
    OrientationType fullscreenOrientation = ORIENTATION_NONE;
    SoftKeyType softkeyType = SOFTKEYS_STANDARD;
};
