#pragma once

#include "ScreenType.h"
#include "Utils.h"
#include "plat/Types.h"

#include <string>
#include <string_view>

class App;

// The process entry of the client: the single main window, the one App, the first screen and
// the message loop. The window's class and title are both "Zorvetta".
namespace MainWindow {

inline constexpr const char* className = "Zorvetta";
inline constexpr const char* title = "Zorvetta";

// The exit code of a run whose device root cannot be used.
inline constexpr int EXIT_ROOT_UNUSABLE = 1;

// Creates the window and the App and starts it, then shows the first screen and runs the message
// loop until the application quits; returns the exit code (EXIT_ROOT_UNUSABLE when the device
// root cannot be used, else 0 when it could not start or another instance runs). onFrame, when
// given, is called after each dispatched message.
int run(plat::HINSTANCE instance, int showCommand, void (*onFrame)() = nullptr);

// The single-instance check, the window class, the window, the App and its start-up.
bool createMainWindow(plat::HINSTANCE instance, int showCommand);
bool registerMainWindowClass(plat::HINSTANCE instance, std::string_view name);
plat::LRESULT mainWindowProc(plat::HWND window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);

// The first screen: the data warning on the first run (FTR "1") or unless the data warning was
// turned off (NoDataWarningAtStartup "1"); the splash screen otherwise.
ScreenType firstScreen(const std::string& ftr, const std::string& noDataWarningAtStartup);

// The clock functions handed to the framework.
int getEpochTime();
void epochToSystemTime(int seconds, SYSTEMTIME& out);

// The one App while it runs, null before and after; and the main window.
App* app();
plat::HWND window();

} // namespace MainWindow
