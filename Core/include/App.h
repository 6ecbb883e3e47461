#pragma once

#include "OrientationType.h"
#include "ScreenHistory.h"
#include "ScreenType.h"
#include "plat/DeviceContext.h"
#include "plat/Types.h"

#include <array>
#include <memory>

class Screen;
class ScreenManager;

// The application object: brings every manager up and down in a fixed order, switches screens
// with a history for the back event, renders the current screen off-screen on request, runs due
// timed callbacks, follows the display's orientation, and hands every other window message, as
// an Event, to the current screen and then to the global registry. One per process.
class App {
public:
    // Off-screen buffer slots: portrait, both squares, landscape.
    static constexpr int bufferSlots = 3;

    App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    // Releases nothing: everything is released by shutDown.
    ~App();

    // Starts every manager in order; false at the first step that fails (nothing is undone).
    bool startUp();
    // Stops every manager in order; always true.
    bool shutDown();
    // One window message; true when handled (the window procedure then answers 0).
    bool handleEvent(plat::HWND window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);
    // Leaves the current screen and enters the one of that type; false when there is no screen
    // manager or callback table, or the screen cannot be made (no screen is current then).
    bool setScreen(ScreenType type, long data);

    Screen* getCurrentScreen() const { return currentScreen; }
    const ScreenHistory* getHistory() const { return history.get(); }
    OrientationType getOrientation() const { return orientation; }
    // The layout area of an orientation.
    plat::Size getLayoutArea(OrientationType o) const;
    plat::Size getScreenSize() const { return {screenWidth, screenHeight}; }
    plat::DeviceContext* getDrawDC() const { return drawDC; }
    // The off-screen bitmap of a slot, null before its first use.
    const plat::Surface* getOffscreenBitmap(int slot) const;
    bool wasRotatedAtStart() const { return rotatedAtStart; }

    plat::HWND hWnd = nullptr;          // the main window, stored by the program before startUp
    plat::HINSTANCE hInstance = nullptr; // the program's module, stored by the program

private:
    bool deliver(plat::HWND window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);
    void render();
    void goBack();

    // Display orientation and off-screen drawing.
    void initDimensions();
    void changeOrientation();
    plat::DeviceContext* selectOffscreen();
    bool renderOffscreen();
    void clearDrawingArea();
    void startupOrientationSwitch();
    void shutdownOrientationSwitch();
    void activate(bool active);
    bool settingChanged(plat::WPARAM wParam);
    // The window's context follows the window's surface, which a resize replaces.
    plat::DeviceContext* windowContext();

    std::unique_ptr<ScreenManager> screenManager;
    Screen* currentScreen = nullptr;
    std::unique_ptr<plat::DeviceContext> windowDC;
    std::array<std::unique_ptr<plat::DeviceContext>, bufferSlots> offscreenDC;
    plat::DeviceContext* drawDC = nullptr;
    std::array<std::unique_ptr<plat::Surface>, bufferSlots> offscreenBitmap;
    plat::Surface* currentBitmap = nullptr;
    OrientationType orientation = ORIENTATION_NONE;
    std::unique_ptr<ScreenHistory> history;
    std::array<int, ORIENTATION_NONE> width{};
    std::array<int, ORIENTATION_NONE> height{};
    int taskbarHeight = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    int currentWidth = 0;
    int currentHeight = 0;
    // The display was turned to landscape at start-up (set at most once, never cleared).
    bool rotatedAtStart = false;
    // An alert box was up when the application was last deactivated.
    bool messageBoxUpAtDeactivation = false;
};
