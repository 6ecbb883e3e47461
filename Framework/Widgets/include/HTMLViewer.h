#pragma once

#include "Control.h"

#include "plat/Types.h"

#include <string>

class HTMLView;

// The one HTML view control window of the process, laid over the main window while shown. The
// first HTMLView makes it; it lives for the rest of the run (cleanup ends it early, for tests).
class HTMLViewer : public Control {
public:
    // The page every show navigates to.
    static std::string startAddress;

    // The process-wide viewer; null before the first HTMLView.
    static HTMLViewer* get();
    // Deletes the process-wide viewer and its window.
    static void cleanup();

    ~HTMLViewer() override;

    // The window at (0, 0) with that size, at the start page, shown and focused.
    void show(int width, int height);
    void hide();
    // The control window; null when it could not be made.
    plat::HWND getWindow() const { return hWnd; }

private:
    friend class HTMLView;
    HTMLViewer(plat::HINSTANCE instance, plat::HWND parent);
    // Initialises the control library and makes the hidden control window.
    bool init(plat::HINSTANCE instance, plat::HWND parent);

    // Not destroyed at exit: the window system may be gone by then.
    static HTMLViewer* process;

    plat::HWND hWnd = nullptr;
};
