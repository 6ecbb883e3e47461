#include "App.h"

#include "Callback.h"
#include "ConnectionManager.h"
#include "Event.h"
#include "Events.h"
#include "FontManager.h"
#include "GlobalEventRegistry.h"
#include "Guide.h"
#include "IconManager.h"
#include "ImageManager.h"
#include "InteractionManager.h"
#include "KeloService.h"
#include "KeloServiceHandler.h"
#include "Logging.h"
#include "PhoneManager.h"
#include "Player.h"
#include "PropertyManager.h"
#include "Screen.h"
#include "ScreenManager.h"
#include "SettingsScreen.h"
#include "Softkey.h"
#include "Utils.h"
#include "Vending.h"
#include "plat/Brush.h"
#include "plat/Display.h"
#include "plat/Messages.h"
#include "plat/Window.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// How long shut-down waits for the exchange that carries the last client logs.
constexpr std::chrono::milliseconds SHUT_DOWN_LOG_WAIT{3000};

constexpr const char* networkError =
    "(Error 0) There was a problem connecting to the network. Please make sure your phone is turned on "
    "and restart the application.";

// The display size used for layout: both sides over 320 count as a 240x320 panel.
std::pair<int, int> layoutDisplaySize()
{
    int w = plat::systemMetrics(plat::SM_CXSCREEN);
    int h = plat::systemMetrics(plat::SM_CYSCREEN);
    // 480x640 and 640x480 both become 240x320, so a large display is laid out as portrait
    // whichever way it stands; 640x240 is kept as it is.
    if (w > 320 && h > 320)
        return {240, 320};
    return {w, h};
}

// The -1 tells selectOffscreen that an orientation has no buffer of its own.
int bufferSlot(OrientationType o)
{
    switch (o) {
    case ORIENTATION_PORTRAIT:
        return 0;
    case ORIENTATION_SQUARE:
    case ORIENTATION_SQUARE_320:
        return 1;
    case ORIENTATION_LANDSCAPE:
        return 2;
    default:
        return -1;
    }
}

int windowHeight(const char* className)
{
    // A missing window gives -1, so that initDimensions can tell it from a real height and try the
    // next class name.
    plat::HWND window = plat::findWindow(className, "");
    if (!window)
        return -1;
    plat::WindowRect r = plat::windowRect(window);
    return r.bottom - r.top;
}

} // namespace

App::App() = default;

App::~App() = default;

bool App::startUp()
{
    // There is no component runtime to start on this platform.
    if (!hWnd || !hInstance || !Logging::init())
        return false;
    Events::setWindow(hWnd);
    Utils::init(hWnd, hInstance);
    // Neither failure ends start-up here. The start-up rotation needs one of the two, and if both
    // failed the user is told at the end and an exit is posted.
    bool phone = PhoneManager::init();
    bool connection = ConnectionManager::init();
    // Needed before startupOrientationSwitch and the start-up log, which read properties.
    if (!PropertyManager::init())
        return false;
    screenManager = std::make_unique<ScreenManager>(0);
    if (!screenManager->create())
        return false;
    history = std::make_unique<ScreenHistory>();
    if (!ImageManager::init())
        return false;
    if (!Callback::initCallbacks(hWnd))
        return false;
    windowDC = plat::DeviceContext::createCompatible();
    if (!windowDC || !windowContext())
        return false;
    // The window's own context is the drawing target until changeOrientation selects a buffer.
    drawDC = windowDC.get();
    ImageManager::setDC(windowDC.get());
    if (!FontManager::init(hWnd) || !IconManager::init())
        return false;
    // Must come before changeOrientation, which takes the current size and the buffer's size from
    // these tables.
    initDimensions();
    Utils::setMainDC(windowDC.get());
    changeOrientation();
    // Runs after changeOrientation because the decision reads the orientation which that call
    // stored in Utils.
    if (phone || connection)
        startupOrientationSwitch();
    if (!KeloService::init(new KeloServiceHandler()) || !Guide::init() || !Vending::init() || !Softkey::init() ||
        !Player::init() || !InteractionManager::init())
        return false;
    if (!phone && !connection) {
        Utils::KeloAlert(networkError, "Error", "ERROR");
        // The exit is only posted, so start-up still runs to its end and returns true; the message
        // loop carries the exit out.
        Events::postEvent(EVENT_EXIT, -1);
    }
    Logging::logMsoTVAppStartup(PropertyManager::getProperty("CID"), PropertyManager::getProperty("UID"),
                                PropertyManager::getProperty("VID"), PropertyManager::getProperty("VUID"),
                                PropertyManager::getProperty("RELEASEID"), "", "");
    return true;
}

bool App::shutDown()
{
    // Comes before Utils::cleanUp, since the decision to turn the display back reads the
    // orientations held in Utils.
    shutdownOrientationSwitch();
    // The last logs go out before the transport is torn down, so their exchange is waited for.
    KeloService::sendLogs();
    // Has to run while the guide still exists, which Guide::cleanup below ends.
    Guide::cacheGuide();
    (void)KeloService::waitForExchange(SHUT_DOWN_LOG_WAIT);
    // The pointer was handed out by the screen manager, so it is cleared before that manager goes.
    currentScreen = nullptr;
    screenManager.reset();
    history.reset();
    Softkey::cleanup();
    Player::cleanup();
    Vending::cleanup();
    KeloService::cleanup();
    Guide::cleanup();
    ImageManager::cleanup();
    FontManager::cleanup();
    IconManager::cleanup();
    Callback::cleanupCallbacks();
    // Utils holds plain pointers to both contexts, so it drops them before their owners below
    // destroy them.
    Utils::setMainDC(nullptr);
    Utils::setDrawDC(nullptr);
    windowDC.reset();
    for (auto& dc : offscreenDC)
        dc.reset();
    for (auto& bitmap : offscreenBitmap)
        bitmap.reset();
    hWnd = nullptr;
    hInstance = nullptr;
    drawDC = nullptr;
    currentBitmap = nullptr;
    Utils::cleanUp();
    PropertyManager::cleanup();
    ConnectionManager::cleanup();
    PhoneManager::cleanup();
    InteractionManager::cleanup();
    Logging::cleanup();
    return true;
}

bool App::setScreen(ScreenType type, long data)
{
    // Callbacks asked for by the old screen, such as its delayed render, must not fire on the new
    // one. If they cannot be cancelled, the old screen stays current.
    if (!screenManager || !Callback::cancelAllCallbacks())
        return false;
    if (currentScreen) {
        currentScreen->layoutExit();
        currentScreen->screenSwitch(false, data);
        currentScreen->hideShowSoftkey(plat::SW_HIDE);
        // Skipped when no screen was current, so after a failed switch the previous screen remains
        // the last one that was really left.
        Utils::setPreviousScreen(currentScreen->screenType);
    }
    // The old screen has already been left here, so a null result leaves none current instead of
    // returning to it.
    currentScreen = screenManager->getScreen(type);
    if (!currentScreen)
        return false;
    currentScreen->hideShowSoftkey(plat::SW_SHOW);
    currentScreen->screenSwitch(true, data);
    // changeOrientation updates only the current screen, so the display may have turned since this
    // one was last shown; its layout is chosen again on each entry.
    currentScreen->selectLayout(orientation);
    currentScreen->updatedTime = Utils::getTime();
    Utils::setCurrentScreen(type);
    return true;
}

// Cases that return answer the message here. Those that break also go through deliver, so the
// current screen and the global registry see activation, screen switches and orientation changes
// too.
bool App::handleEvent(plat::HWND window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    switch (message) {
    case plat::WM_ACTIVATE:
        activate(plat::loWord(wParam) != 0);
        break;
    case plat::WM_PAINT:
        // Validating ends the paint request, which would otherwise keep coming. The screen is not
        // asked to draw: the finished buffer is copied again.
        plat::validateWindow(hWnd);
        renderOffscreen();
        return true;
    case plat::WM_SETTINGCHANGE:
        return settingChanged(wParam);
    case EVENT_SET_SCREEN: {
        auto type = static_cast<ScreenType>(static_cast<int>(wParam));
        if (setScreen(type, static_cast<long>(lParam)))
            Events::postEvent(EVENT_RENDER, -1);
        // The request is recorded whether or not the switch succeeded. The main menu clears the
        // history first and so becomes its bottom entry.
        if (history) {
            if (type == SCREEN_MAIN_MENU)
                history->clear();
            (void)history->push(type);
        }
        // By now deliver reaches the screen just entered, not the one left.
        break;
    }
    case EVENT_RENDER:
        render();
        return true;
    case EVENT_CALLBACK:
        Callback::runDue(wParam);
        return false;
    case EVENT_BACK:
        goBack();
        return true;
    case EVENT_ORIENTATION_CHANGED:
        Events::postEvent(EVENT_RENDER, -1);
        break;
    case EVENT_HISTORY_BACK:
        // Any value other than 1 is consumed without effect.
        if (wParam == 1)
            goBack();
        return true;
    case EVENT_HISTORY_PUSH:
        if (history)
            (void)history->push(static_cast<ScreenType>(static_cast<int>(wParam)));
        return true;
    case EVENT_HISTORY_CLEAR:
        if (history)
            history->clear();
        return true;
    case EVENT_RESERVED_1066:
    case EVENT_RESERVED_1067:
        return true;
    default:
        break;
    }
    return deliver(window, message, wParam, lParam);
}

bool App::deliver(plat::HWND window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    Event event;
    bool handled = false;
    if (currentScreen && Events::translateEvent(&event, window, message, wParam, lParam))
        handled = currentScreen->handleEvent(&event);
    // The registry is called even when the screen has handled the event, and is told so through
    // the flag.
    GlobalEventRegistry::handleRegisteredEvent(&event, handled, nullptr);
    return handled;
}

void App::render()
{
    if (!currentScreen) {
        // A request is used up even with nothing to draw; if the flag stayed set, later render
        // requests would count as already posted.
        Events::setRendering(false);
        return;
    }
    Events::setRendering(true);
    // This render replaces the scheduled one. With a delay of 500, a render at 300 moves the next
    // one from 500 to 800.
    Callback::cancelEventCallback(EVENT_RENDER);
    clearDrawingArea();
    int delay = currentScreen->renderControl(drawDC, 0);
    if (drawDC != windowDC.get())
        renderOffscreen();
    if (delay > 0)
        Callback::addEventCallback(EVENT_RENDER, static_cast<unsigned>(delay));
    Events::setRendering(false);
    Events::postEvent(EVENT_RENDER_DONE, -1);
}

void App::clearDrawingArea()
{
    // A screen fills only its layout's area, which may be shorter than the drawing area; the rest
    // is cleared so that nothing of an earlier screen or display size shows below it.
    if (drawDC)
        drawDC->fillRect({0, 0, currentWidth, currentHeight}, &plat::Brush::stock(plat::Brush::Stock::Black));
}

void App::goBack()
{
    if (!history)
        return;
    // From main menu, guide, help this leaves only the main menu and posts guide, which is then
    // pushed again. A single entry is removed and nothing is posted.
    ScreenType below = history->back();
    if (below != SCREEN_NONE)
        Events::postEvent(EVENT_SET_SCREEN, static_cast<int>(below), -1);
}

plat::Size App::getLayoutArea(OrientationType o) const
{
    // ORIENTATION_NONE is the length of the tables, so it and anything outside them must not be
    // used as an index.
    if (o < ORIENTATION_PORTRAIT || o >= ORIENTATION_NONE)
        return {};
    return {width[static_cast<size_t>(o)], height[static_cast<size_t>(o)]};
}

const plat::Surface* App::getOffscreenBitmap(int slot) const
{
    return slot >= 0 && slot < bufferSlots ? offscreenBitmap[static_cast<size_t>(slot)].get() : nullptr;
}

plat::DeviceContext* App::windowContext()
{
    if (!windowDC)
        return nullptr;
    plat::Surface* surface = plat::windowSurface(hWnd);
    if (!surface)
        return nullptr;
    // Checked on each call, since the window may have got a new surface after the last copy.
    if (windowDC->target() != surface)
        windowDC->selectBitmap(surface);
    return windowDC.get();
}

void App::initDimensions()
{
    int taskbar = windowHeight("HHTaskbar");
    if (taskbar < 0)
        taskbar = windowHeight("Tray");
    taskbarHeight = std::max(taskbar, 0);
    auto [w, h] = layoutDisplaySize();
    // Sizes for both ways round come from the shorter and longer side, so a later turn needs no
    // new measuring. With 240x320 and a bar 26 high, portrait is 240x294, landscape 320x214 and
    // the squares 240x214.
    int shorter = std::min(w, h);
    int longer = std::max(w, h);
    width.fill(0);
    height.fill(0);
    for (OrientationType o : {ORIENTATION_PORTRAIT, ORIENTATION_SQUARE, ORIENTATION_SQUARE_320})
        width[o] = shorter;
    width[ORIENTATION_LANDSCAPE] = longer;
    height[ORIENTATION_PORTRAIT] = longer - taskbarHeight;
    for (OrientationType o : {ORIENTATION_SQUARE, ORIENTATION_LANDSCAPE, ORIENTATION_SQUARE_320})
        height[o] = shorter - taskbarHeight;
    screenWidth = w;
    screenHeight = h;
}

void App::changeOrientation()
{
    auto [w, h] = layoutDisplaySize();
    screenWidth = w;
    screenHeight = h;
    // 320x240 is landscape and 240x320 portrait. Equal sides are told apart by width: 320 has its
    // own square orientation, other sizes share the second.
    if (h < w)
        orientation = ORIENTATION_LANDSCAPE;
    else if (w != h)
        orientation = ORIENTATION_PORTRAIT;
    else
        orientation = w == 320 ? ORIENTATION_SQUARE_320 : ORIENTATION_SQUARE;
    Utils::setOrientation(orientation);
    currentWidth = width[orientation];
    currentHeight = height[orientation];
    drawDC = selectOffscreen();
    Utils::setDrawDC(drawDC);
    // During start-up no screen exists yet, so only the sizes and the buffer are set.
    if (currentScreen) {
        currentScreen->selectLayout(orientation);
        Events::postEvent(EVENT_RENDER, -1);
    }
}

plat::DeviceContext* App::selectOffscreen()
{
    int slot = bufferSlot(orientation);
    if (slot < 0)
        return drawDC;
    auto& dc = offscreenDC[static_cast<size_t>(slot)];
    auto& bitmap = offscreenBitmap[static_cast<size_t>(slot)];
    // A slot is filled on first use, at the size of the orientation that first needs it, and then
    // kept until shutDown.
    if (!dc || !bitmap) {
        if (!windowDC)
            return nullptr;
        auto madeDC = plat::DeviceContext::createCompatible(windowDC.get());
        auto madeBitmap = plat::DeviceContext::createCompatibleBitmap(width[orientation], height[orientation]);
        // Nothing is stored until both are made, so a slot holds a context with its bitmap or
        // neither, and a later call can try again.
        if (!madeDC || !madeBitmap)
            return nullptr;
        madeDC->selectBitmap(madeBitmap.get());
        madeDC->setBkMode(plat::BkMode::Transparent);
        dc = std::move(madeDC);
        bitmap = std::move(madeBitmap);
    }
    currentBitmap = bitmap.get();
    return dc.get();
}

bool App::renderOffscreen()
{
    // Drawing went straight to the window, so there is nothing to copy.
    if (drawDC == windowDC.get())
        return true;
    if (!drawDC || !currentBitmap)
        return false;
    plat::DeviceContext* window = windowContext();
    return window && window->bitBlt(0, 0, currentBitmap->width, currentBitmap->height, *drawDC, 0, 0);
}

bool App::settingChanged(plat::WPARAM wParam)
{
    if (wParam != plat::SETTINGCHANGE_RESET)
        return false;
    // Once the program has turned the display itself, changes seen while another program is in
    // front are ignored; activate catches up when the window returns to the front.
    if (rotatedAtStart && !Utils::isAppVisible())
        return false;
    // Read before changeOrientation overwrites it. A turn that was already recorded in Utils
    // raises no changed event.
    OrientationType old = Utils::getOrientation();
    changeOrientation();
    if (orientation != old)
        Events::postEvent(EVENT_ORIENTATION_CHANGED, static_cast<int>(old), static_cast<int>(orientation), -1);
    return true;
}

void App::startupOrientationSwitch()
{
    if (!SettingsScreen::fullScreenModeByDefault() || Utils::getOrientation() != ORIENTATION_PORTRAIT)
        return;
    if (Utils::rotateScreen(ORIENTATION_LANDSCAPE)) {
        Utils::setOrigOrientation(ORIENTATION_PORTRAIT);
        rotatedAtStart = true;
        orientation = ORIENTATION_LANDSCAPE;
    } else {
        orientation = ORIENTATION_PORTRAIT;
    }
    Utils::setOrientation(orientation);
}

void App::activate(bool active)
{
    if (!rotatedAtStart)
        return;
    if (active) {
        changeOrientation();
        // After an alert box the stored original is kept. Otherwise closing an alert over the
        // turned display would record landscape as the original, and portrait would not come back
        // at exit.
        if (!messageBoxUpAtDeactivation)
            Utils::setOrigOrientation(Utils::getOrientation());
        if (Utils::getOrigOrientation() == ORIENTATION_PORTRAIT) {
            Utils::rotateScreen(ORIENTATION_LANDSCAPE);
            Utils::setOrientation(ORIENTATION_LANDSCAPE);
        }
        return;
    }
    // While the application is still visible, as behind its own alert, the display stays turned.
    if (Utils::getOrigOrientation() == ORIENTATION_PORTRAIT && !Utils::isAppVisible()) {
        Utils::rotateScreen(ORIENTATION_PORTRAIT);
        Utils::setOrientation(ORIENTATION_PORTRAIT);
    }
    messageBoxUpAtDeactivation = Utils::isMessageBoxUp();
}

void App::shutdownOrientationSwitch()
{
    // If the display was already turned back behind another program, Utils holds portrait and no
    // second turn is made.
    if (rotatedAtStart && Utils::getOrigOrientation() == ORIENTATION_PORTRAIT &&
        Utils::getOrientation() == ORIENTATION_LANDSCAPE)
        Utils::rotateScreen(ORIENTATION_PORTRAIT);
}
