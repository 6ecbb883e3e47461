/*
 * Runs the video screen around its layouts: it holds the channel record, the mute flag, the
 * soft-key set, the full-screen state and the break timer. Entering takes over the record first,
 * since the soft keys depend on it, then applies full screen and mute and arms the timer; leaving
 * undoes this and frees the record. Layouts read the shared flags when they draw, so a change here
 * posts a render event instead of drawing. The static functions at the end are callbacks that get
 * the screen back from their data pointer.
 */
#include "StreamingScreen.h"

#include "ChannelInfo.h"
#include "Events.h"
#include "Guide.h"
#include "PropertyManager.h"
#include "SettingsScreen.h"
#include "Softkey.h"
#include "SoftkeyHandler.h"
#include "SoftkeyMenu.h"
#include "StreamingScreenHandler.h"
#include "StreamingScreenLayout.h"
#include "Utils.h"

#include "plat/Display.h"
#include "plat/TaskBar.h"
#include "plat/Window.h"

#include <vector>

namespace {

// The soft-key sets: a live channel's guide key and options menu, a clip's "Done", the prompt's "OK".
const SoftkeyMenu& standardMenu()
{
    static const SoftkeyMenu m{"Guide", "Options",
                               {{.label = "Guide", .key = 0, .event = EVENT_SET_SCREEN, .data = SCREEN_GUIDE},
                                {.label = "Full Screen", .event = EVENT_FULLSCREEN},
                                {.label = "Mute", .flags = SoftkeyItem::callsBack,
                                 .callback = StreamingScreen::onToggleMute},
                                {.label = "Shortcuts", .event = EVENT_SET_SCREEN, .data = SCREEN_MAIN_MENU},
                                {.label = "Subscriptions", .event = EVENT_SET_SCREEN, .data = SCREEN_PREMIUM_CONTENT_SUB},
                                {.label = "Settings", .event = EVENT_SET_SCREEN, .data = SCREEN_SETTINGS},
                                {.label = "Help", .event = EVENT_SET_SCREEN, .data = SCREEN_HELP},
                                {.label = "Exit", .event = EVENT_EXIT}}};
    return m;
}

// The options menu of a device where video cannot fill the display has no "Full Screen".
const SoftkeyMenu& windowedMenu()
{
    // Filtered from a copy of the standard menu on first use, so a change to that menu carries
    // over to this one.
    static const SoftkeyMenu m = [] {
        SoftkeyMenu copy = standardMenu();
        std::erase_if(copy.items, [](const SoftkeyItem& item) { return item.event == EVENT_FULLSCREEN; });
        return copy;
    }();
    return m;
}

const SoftkeyMenu& vodMenu()
{
    static const SoftkeyMenu m{
        "Done", "", {{.label = "Done", .flags = SoftkeyItem::callsBack, .key = 0, .callback = StreamingScreen::onVodDone}}};
    return m;
}

const SoftkeyMenu& promptMenu()
{
    static const SoftkeyMenu m{
        "OK", "", {{.label = "OK", .flags = SoftkeyItem::callsBack, .key = 0, .callback = StreamingScreen::onSoftkeyOk}}};
    return m;
}

// Flags 1 keep the relabelled item enabled.
constexpr unsigned relabelFlags = 1;

// The cast checks nothing: whatever registers one of the callbacks below must pass a
// StreamingScreen pointer, or null, which the callers test for.
StreamingScreen* screenOf(void* data)
{
    return static_cast<StreamingScreen*>(data);
}

} // namespace

// Only the value "1" of the property leaves the first run pending; any other value, a missing one
// included, counts as done.
StreamingScreen::StreamingScreen()
    : Screen("StreamingScreen"), breakTimer(onBreakTimer, this),
      fFirstRunDone(PropertyManager::getProperty("FTR") != "1")
{
}

StreamingScreen::~StreamingScreen()
{
    // Frees a record still held when the screen is destroyed without having been left.
    delete staticChannelInfo;
}

bool StreamingScreen::create()
{
    auto* handler = new StreamingScreenHandler();
    handler->control = this;
    if (!setEventHandler(handler))
        return false;
    // A failed soft-key bar does not fail the screen: the pointer stays null, and the code that
    // uses it tests for that.
    softkey = dynamic_cast<Softkey*>(
        Control::createControl(CONTROL_SOFTKEY, "softkey", 0, 0, 0, 0, this, new SoftkeyHandler(), -1));
    return true;
}

Layout* StreamingScreen::createLayout(OrientationType orientation)
{
    return makeLayoutFor<StreamingScreen240x320Layout, StreamingScreen240x240Layout, StreamingScreen320x240Layout,
                         StreamingScreen320x320Layout>(orientation);
}

// On entry, data is a ChannelInfo pointer or 0, and the screen becomes the owner of the record.
// With 0 the layouts fall back on the guide's playing channel.
void StreamingScreen::screenSwitch(bool entering, long data)
{
    if (entering) {
        fChannelInfoFinalized = true;
        staticChannelInfo = reinterpret_cast<ChannelInfo*>(data);
        // Needs the record set above, because isVODPlayback looks at it.
        configureSoftkeys(isVODPlayback() ? SOFTKEYS_VOD : SOFTKEYS_STANDARD);
        // Read again at each entry, so a changed setting takes effect the next time the screen is
        // opened.
        fFullscreenByDefault = SettingsScreen::fullScreenModeByDefault();
        if (fFullscreenByDefault)
            showFullscreen(true);
        // The mute flag outlives a visit, while the menu set just shown starts with the label
        // "Mute"; this brings the label back in line.
        setMuted(fMuted);
        armBreakTimer();
        return;
    }
    fFirstRunDone = true;
    // From here the layouts stop reading the channel, so they do not touch the record deleted
    // below.
    fChannelInfoFinalized = false;
    showFullscreen(false);
    delete staticChannelInfo;
    // Without this, the next isVODPlayback call or the destructor would use a freed record.
    staticChannelInfo = nullptr;
    breakTimer.clear();
}

bool StreamingScreen::isVODPlayback() const
{
    return staticChannelInfo && staticChannelInfo->fVod;
}

// The prompt's set is deliberately not stored in softkeyType, which keeps naming the set
// underneath so that onSoftkeyOk can bring it back.
void StreamingScreen::configureSoftkeys(SoftKeyType type)
{
    if (!softkey)
        return;
    switch (type) {
    case SOFTKEYS_STANDARD:
        softkeyType = type;
        (Utils::doesFullscreen() ? standardMenu() : windowedMenu()).showOn(*softkey, *this);
        break;
    case SOFTKEYS_VOD:
        softkeyType = type;
        vodMenu().showOn(*softkey, *this);
        break;
    case SOFTKEYS_PROMPT:
        promptMenu().showOn(*softkey, *this);
        break;
    }
}

void StreamingScreen::setMuted(bool muted)
{
    fMuted = muted;
    if (softkey)
        softkey->modifyMenuItem("Mute", muted ? "Unmute" : "Mute", relabelFlags);
    Events::postEvent(EVENT_RENDER);
}

void StreamingScreen::fillDisplay()
{
    plat::moveWindow(Utils::getMainWindow(), 0, 0, plat::systemMetrics(plat::SM_CXSCREEN),
                     plat::systemMetrics(plat::SM_CYSCREEN), true);
}

plat::WindowRect StreamingScreen::restoredRect() const
{
    const std::optional<plat::WindowRect>& saved =
        fullscreenOrientation == ORIENTATION_PORTRAIT ? portraitRect : landscapeRect;
    // Full screen entered in the other orientation saved nothing for this one: the work area below
    // the task bar is what the window fills there.
    return saved ? *saved : plat::workArea();
}

bool StreamingScreen::showFullscreen(bool on)
{
    // Already in the wanted state: only the application-wide flag is brought in line, and neither
    // the window nor the saved rectangle is touched. Entering twice would otherwise save the
    // full-screen rectangle as the one to restore.
    if (on == fFullscreen) {
        Utils::setFullscreen(on);
        return true;
    }
    plat::HWND mainWindow = Utils::getMainWindow();
    if (on) {
        // The orientation and the window's rectangle must be taken before the rotation below
        // changes them. The old rectangles are dropped first, so at most one is set, the one for
        // the orientation held now.
        fullscreenOrientation = Utils::getOrientation();
        portraitRect.reset();
        landscapeRect.reset();
        if (fullscreenOrientation == ORIENTATION_PORTRAIT)
            portraitRect = plat::windowRect(mainWindow);
        else if (fullscreenOrientation == ORIENTATION_LANDSCAPE)
            landscapeRect = plat::windowRect(mainWindow);
        if (!Utils::rotateToFullscreen())
            return true; // answered, and still windowed: the full-screen flags stay as they are
        hideShowSoftkey(plat::SW_HIDE);
        plat::shFullScreen(mainWindow, plat::SHFS_HIDETASKBAR | plat::SHFS_HIDESIPBUTTON);
        fillDisplay();
        Events::postEvent(EVENT_RENDER);
        fFullscreen = true;
        Utils::setFullscreen(true);
        return true;
    }
    if (fullscreenOrientation != ORIENTATION_PORTRAIT && fullscreenOrientation != ORIENTATION_LANDSCAPE)
        return false;
    // The display is turned back before the window is placed, as the rectangle restored below
    // belongs to that orientation.
    Utils::rotateScreen(fullscreenOrientation);
    hideShowSoftkey(plat::SW_SHOW);
    plat::shFullScreen(mainWindow, plat::SHFS_SHOWTASKBAR | plat::SHFS_SHOWSIPBUTTON);
    const plat::WindowRect rect = restoredRect();
    plat::moveWindow(mainWindow, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, true);
    Events::postEvent(EVENT_RENDER);
    fFullscreen = false;
    Utils::setFullscreen(false);
    return true;
}

// Hides the task bar and fills the display again without changing any state; outside full screen
// it does nothing and still returns true.
bool StreamingScreen::restoreFullscreen()
{
    if (fFullscreen) {
        plat::shFullScreen(Utils::getMainWindow(), plat::SHFS_HIDETASKBAR | plat::SHFS_HIDESIPBUTTON);
        fillDisplay();
        Events::postEvent(EVENT_RENDER);
    }
    return true;
}

void StreamingScreen::resetBreakTimer(bool clearPrompt)
{
    breakTimer.reset(clearPrompt);
}

void StreamingScreen::stopBreakTimer()
{
    breakTimer.stop();
}

void StreamingScreen::armBreakTimer()
{
    breakTimer.arm();
}

// Where full screen was only switched on for a while, leaving it returns to the windowed screen.
// Where it is the default, the whole screen is left: to the guide after a purchase confirmation,
// to the main menu on a first run that came from the splash screen, and otherwise back. For
// example, a pending first run entered from the guide goes back.
bool StreamingScreen::fullScreenExit()
{
    const ScreenType previous = Utils::getPreviousScreen();
    if (!fFullscreenByDefault)
        showFullscreen(false);
    else if (previous == SCREEN_PREMIUM_PURCHASE_CONFIRM)
        Events::postEvent(EVENT_SET_SCREEN, SCREEN_GUIDE);
    else if (fFirstRunDone || previous != SCREEN_SPLASH)
        Events::postEvent(EVENT_BACK);
    else
        showMainMenuAfterWelcome();
    return true;
}

void StreamingScreen::showMainMenuAfterWelcome()
{
    // Set first, so the welcome route is taken once and later exits go back.
    fFirstRunDone = true;
    Guide::requestMenu();
    Events::postEvent(EVENT_SET_SCREEN, SCREEN_MAIN_MENU);
}

// Shared by the end of the media and the "Done" key. Unlike fullScreenExit it ignores the previous
// screen: a pending first run is enough to lead to the main menu.
void StreamingScreen::endPlayback()
{
    if (fFirstRunDone)
        Events::postEvent(EVENT_BACK);
    else
        showMainMenuAfterWelcome();
}

void StreamingScreen::onBreakTimer(void* data)
{
    if (StreamingScreen* screen = screenOf(data))
        screen->breakTimer.check();
}

void StreamingScreen::onVodDone(void* data)
{
    if (StreamingScreen* screen = screenOf(data))
        screen->endPlayback();
}

void StreamingScreen::onToggleMute(void* data)
{
    StreamingScreen* screen = screenOf(data);
    // Without a soft-key bar the request is ignored, and the mute flag stays as it was.
    if (screen && screen->softkey)
        screen->setMuted(!screen->fMuted);
}

// Only puts the former keys back; the prompt itself is cleared by the handler when it sees the
// left soft key's command.
void StreamingScreen::onSoftkeyOk(void* data)
{
    if (StreamingScreen* screen = screenOf(data))
        screen->configureSoftkeys(screen->softkeyType);
}
