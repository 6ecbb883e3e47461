#pragma once

#include "Event.h"
#include "plat/Types.h"

#include <cstdint>
#include <type_traits>

// Turns application events into window messages posted to the main window, and received window
// messages back into events. Holds the render-pending flag that keeps at most one render request
// in the queue. postEvent may be called from any thread; everything else runs on the UI thread.
class Events {
public:
    // The main window that events are posted to (null until set).
    static void setWindow(plat::HWND window);
    static plat::HWND getWindow();

    // Posts an event with the given parameters, ended by -1 (so -1 itself cannot be a parameter;
    // parameters after it are ignored). Integers, enumerations and pointers are accepted.
    // Returns whether the message was posted.
    template <typename... Params>
    static bool postEvent(KeloEvent event, Params... params)
    {
        Event e(event);
        [[maybe_unused]] bool ended = false;
        (addUntilEnd(e, ended, toParam(params)), ...);
        return postEvent(&e);
    }

    // Posts the message of an event as the event table says; false for a null event, an event that
    // is never posted, or a failed post (a missing window, a full queue). A render request while
    // one is pending reports true without posting.
    static bool postEvent(Event* event);

    // When the message is an application event, sets the event's type, appends its parameters and
    // returns true; otherwise leaves the event alone and returns false.
    static bool translateEvent(Event* event, plat::HWND window, unsigned message, plat::WPARAM wParam,
                               plat::LPARAM lParam);

    static void setRendering(bool rendering);
    static bool isRendering();

private:
    template <typename T>
    static intptr_t toParam(T value)
    {
        if constexpr (std::is_pointer_v<T>)
            return reinterpret_cast<intptr_t>(value);
        else
            return static_cast<intptr_t>(value);
    }
    static void addUntilEnd(Event& e, bool& ended, intptr_t value)
    {
        if (ended || value == -1) {
            ended = true;
            return;
        }
        e.addParam(value);
    }

    static plat::HWND hWnd;
    static bool rendering;
};
