/*
 * Handles each event in two steps: act carries out what the event asks of the screen and classes
 * it as no, plain or prompt-clearing activity, then handleEvent passes that class to the break
 * timer. The prompt state is read after the action. While the prompt shows, plain activity is
 * ignored and only the clearing kind restarts the timer's count.
 */
#include "StreamingScreenHandler.h"

#include "StreamingScreen.h"

bool StreamingScreenHandler::registerEvents()
{
    return true;
}

bool StreamingScreenHandler::handleFullScreenExit(StreamingScreen* screen)
{
    // A key pressed during the prompt must not also leave full screen.
    if (!screen || screen->isPromptShown())
        return false;
    return screen->fullScreenExit();
}

StreamingScreenHandler::Activity StreamingScreenHandler::act(StreamingScreen& screen, const Event& event,
                                                             bool& consumed)
{
    const intptr_t p0 = event.getParam(0);
    switch (event.type) {
    case EVENT_KEY_PRESSED:
        if (screen.isFullscreen() && p0 != VK_F21 && p0 != VK_F23)
            handleFullScreenExit(&screen);
        return Activity::Plain;
    case EVENT_KEY_RELEASED:
        if (screen.isFullscreen() && (p0 == VK_F1 || p0 == VK_F2))
            handleFullScreenExit(&screen);
        return Activity::Plain;
    case EVENT_LEFT_PRESSED:
    case EVENT_RIGHT_PRESSED:
    case EVENT_UP_PRESSED:
    case EVENT_DOWN_PRESSED:
    case EVENT_MENU_POPUP:
        return Activity::Plain;
    case EVENT_SELECT_PRESSED:
        return Activity::Clearing;
    case EVENT_COMMAND:
        return p0 == LEFT_SOFTKEY_COMMAND ? Activity::Clearing : Activity::Plain;
    case EVENT_FULLSCREEN:
        if (!screen.isFullscreen()) {
            screen.showFullscreen(true);
            consumed = true;
        }
        return Activity::Plain;
    case EVENT_ACTIVATED:
        // The break timer that the deactivation stopped stays stopped until the screen is entered
        // again.
        if (screen.isFullscreen())
            screen.restoreFullscreen();
        return Activity::Plain;
    case EVENT_ORIENTATION_CHANGED:
        if (screen.isFullscreen() && p0 == ORIENTATION_LANDSCAPE && event.getParam(1) == ORIENTATION_PORTRAIT) {
            // Set before leaving, because showFullscreen rotates to this orientation and picks the
            // rectangle by it. If full screen was entered in landscape, no portrait rectangle
            // exists and the work area is used.
            screen.setFullscreenOrientation(ORIENTATION_PORTRAIT);
            screen.showFullscreen(false);
        }
        return Activity::Plain;
    case EVENT_DEACTIVATED:
        screen.stopBreakTimer();
        // Reported as no activity, so that the timer just stopped is not given a new activity
        // time.
        return Activity::None;
    case EVENT_MEDIA_ENDED:
        screen.endPlayback();
        consumed = true;
        return Activity::None;
    default:
        return Activity::None;
    }
}

bool StreamingScreenHandler::handleEvent(Event* event)
{
    auto* screen = dynamic_cast<StreamingScreen*>(control);
    if (!event || !screen)
        return false;
    bool consumed = false;
    const Activity activity = act(*screen, *event, consumed);
    // Before the prompt, any activity counts, but it must not clear a prompt, hence false.
    if (!screen->isPromptShown()) {
        if (activity != Activity::None)
            screen->resetBreakTimer(false);
    } else if (activity == Activity::Clearing) {
        screen->resetBreakTimer(true);
    }
    return consumed;
}
