#include "MainWindow.h"

#include "App.h"
#include "Events.h"
#include "ProgramResources.h"
#include "PropertyManager.h"
#include "plat/Accelerators.h"
#include "plat/Clock.h"
#include "plat/MessageBox.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/SingleInstance.h"
#include "plat/Window.h"

#include <atomic>
#include <iostream>
#include <memory>

namespace {

// The program's two globals.
plat::HINSTANCE programInstance = nullptr;
std::unique_ptr<App> theApp;
// An App whose start-up failed: neither shut down nor deleted, as the process is about to end.
App* abandonedApp = nullptr;
// Read by the signal watcher's thread.
std::atomic<plat::HWND> mainWnd = nullptr;

// How many calls into the App are under way. An alert's modal loop inside one of them dispatches
// posted messages, the shut-down request among them; deleting the App then would pull it (and its
// screens) from under the call, so the request waits until the outermost call has returned. The
// request dismisses the boxes meanwhile, so that a box nobody answers (a signal's close while it
// is up) cannot hold the shut-down.
int appCalls = 0;
bool shutDownRequested = false;

// The single-instance claim failed: the device root cannot be used (a file, no permission, a
// read-only folder), which the exit code tells.
bool rootUnusable = false;

struct AppCall {
    AppCall() { ++appCalls; }
    ~AppCall() { --appCalls; }
    AppCall(const AppCall&) = delete;
    AppCall& operator=(const AppCall&) = delete;
};

// Closing ends the first run once the user got past the data-warning and splash screens.
void endFirstRunIfPastTheWarning()
{
    ScreenType current = Utils::getCurrentScreen();
    if (PropertyManager::getProperty("FTR") == "1" && current != SCREEN_DATA_WARNING && current != SCREEN_SPLASH)
        (void)PropertyManager::setProperty("FTR", "0");
}

// The one shut-down path of the window's destruction (closing, or the exit event).
void shutDownNow()
{
    shutDownRequested = false;
    endFirstRunIfPastTheWarning();
    if (theApp) {
        theApp->shutDown();
        theApp.reset();
    }
    plat::dismissMessageBoxes(false);
    plat::postQuitMessage(0);
}

void sayAlreadyRunning()
{
    std::cerr << "zorvetta: Zorvetta already runs on this device root; its window was brought to the front\n";
}

void shutDownWhenIdle()
{
    if (shutDownRequested && appCalls == 0)
        shutDownNow();
}

} // namespace

namespace MainWindow {

App* app()
{
    return theApp.get();
}

plat::HWND window()
{
    return mainWnd;
}

ScreenType firstScreen(const std::string& ftr, const std::string& noDataWarningAtStartup)
{
    bool firstRun = ftr == "1";
    return !firstRun && noDataWarningAtStartup == "1" ? SCREEN_SPLASH : SCREEN_DATA_WARNING;
}

int getEpochTime()
{
    return static_cast<int>(plat::epochSeconds());
}

void epochToSystemTime(int seconds, SYSTEMTIME& out)
{
    SYSTEMTIME local;
    if (!plat::localTime(seconds, local))
        return; // the structure stays untouched
    local.milliseconds = 0;
    out = local;
}

bool registerMainWindowClass(plat::HINSTANCE instance, std::string_view name)
{
    plat::WindowClass windowClass;
    windowClass.name = std::string(name);
    windowClass.procedure = mainWindowProc;
    windowClass.instance = instance;
    windowClass.style = plat::CS_HREDRAW | plat::CS_VREDRAW;
    windowClass.background = 0xFFFFFFFFu; // the stock white brush
    windowClass.icon = ProgramResources::applicationIcon;
    return plat::registerClass(windowClass);
}

bool createMainWindow(plat::HINSTANCE instance, int showCommand)
{
    programInstance = instance;
    rootUnusable = false;
    // Another process of this device root, or a window of this one, is the running client:
    // bring it forward and end.
    switch (plat::SingleInstance::claim(className, title)) {
    case plat::SingleInstance::Claim::AlreadyRunning:
        sayAlreadyRunning();
        return false;
    case plat::SingleInstance::Claim::Failed:
        std::cerr << "zorvetta: " << plat::SingleInstance::lastError() << "\n";
        rootUnusable = true;
        return false;
    case plat::SingleInstance::Claim::First:
        break;
    }
    if (plat::HWND running = plat::findWindow(className, title)) {
        plat::setForegroundWindow(running);
        sayAlreadyRunning();
        return false;
    }
    if (!ProgramResources::install(instance) || !registerMainWindowClass(instance, className))
        return false;
    plat::HWND created = plat::createWindow(0, className, title, plat::WS_VISIBLE, plat::CW_USEDEFAULT,
                                            plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, nullptr,
                                            instance);
    if (!created)
        return false;
    mainWnd = created;
    theApp = std::make_unique<App>();
    Utils::setEpoch(getEpochTime);
    Utils::setSystime(epochToSystemTime);
    theApp->hWnd = created;
    theApp->hInstance = instance;
    bool started = false;
    {
        AppCall call;
        started = theApp->startUp();
    }
    if (!started) {
        // Not shut down: what start-up did stays as it is until the process ends.
        abandonedApp = theApp.release();
        shutDownRequested = false;
        plat::dismissMessageBoxes(false);
        return false;
    }
    plat::showWindow(created, showCommand);
    plat::updateWindow(created);
    shutDownWhenIdle();
    return true;
}

plat::LRESULT mainWindowProc(plat::HWND window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    switch (message) {
    case plat::WM_CLOSE:
        // The window is never destroyed by the system: the posted destroy is the shut-down request.
        (void)plat::postMessage(window, plat::WM_DESTROY, wParam, lParam);
        return 0;
    case plat::WM_DESTROY:
        shutDownRequested = true;
        plat::dismissMessageBoxes(true);
        shutDownWhenIdle();
        return 0;
    default: {
        bool handled = false;
        if (theApp) {
            AppCall call;
            handled = theApp->handleEvent(window, message, wParam, lParam);
        }
        shutDownWhenIdle();
        return handled ? 0 : plat::defWindowProc(window, message, wParam, lParam);
    }
    }
}

int run(plat::HINSTANCE instance, int showCommand, void (*onFrame)())
{
    if (!createMainWindow(instance, showCommand)) {
        plat::SingleInstance::release();
        return rootUnusable ? EXIT_ROOT_UNUSABLE : 0;
    }
    plat::HACCEL accelerators = plat::loadAccelerators(instance, ProgramResources::acceleratorTable);
    ScreenType first = firstScreen(PropertyManager::getProperty("FTR"),
                                   PropertyManager::getProperty("NoDataWarningAtStartup"));
    Events::postEvent(EVENT_SET_SCREEN, static_cast<int>(first), -1);
    plat::Msg msg;
    while (plat::getMessage(msg)) {
        if (!accelerators || !plat::translateAccelerator(msg.hwnd, accelerators, msg)) {
            plat::translateMessage(msg);
            plat::dispatchMessage(msg);
        }
        if (onFrame)
            onFrame();
    }
    mainWnd = nullptr;
    plat::SingleInstance::release();
    return static_cast<int>(msg.wParam);
}

} // namespace MainWindow
