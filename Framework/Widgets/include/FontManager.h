#pragma once

#include <memory>
#include <string>

#include "Font.h"
#include "plat/Types.h"

// The process-wide font factory: makes fonts for the main window and keeps the shared default
// font ("Verdana", 16, plain). UI thread.
class FontManager {
public:
    static constexpr const char* kDefaultFace = "Verdana";
    static constexpr int kDefaultHeight = 16;

    // Makes the manager for the window (replacing one made earlier); true when the window is
    // not null.
    static bool init(plat::HWND window);
    // Deletes the manager and with it the default font.
    static void cleanup();
    // A new font that the caller owns, or null without a manager or when it cannot be made.
    static Font* getFont(const std::string& faceName, int height, int flags);
    // The shared default font, made at the first call (a failed one is tried again); the manager
    // owns it. Null without a manager.
    static Font* getDefaultFont();

    Font* createFont(const std::string& faceName, int height, int flags);

private:
    explicit FontManager(plat::HWND window) : hWnd(window) {}

    plat::HWND hWnd;
    std::unique_ptr<Font> defaultFont;
};
