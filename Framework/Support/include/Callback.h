#pragma once

#include "CallbackEvent.h"
#include "KeloEvent.h"
#include "plat/Types.h"

#include <array>
#include <memory>

// Runs a function, or posts an application event, after a delay, on the UI thread. Each pending
// call has one of 20 slots and its own one-shot window timer on the main window; when the timer
// fires, the call is posted as EVENT_CALLBACK with its CallbackEvent in wParam, and the receiver
// runs it and deletes the record. Delays under 10 ms skip the table and are posted at once.
// UI thread only.
class Callback {
public:
    static constexpr int maxCallbacks = 20;
    static constexpr unsigned immediateBelowMs = 10;

    // Keeps the window that owns the timers and receives EVENT_CALLBACK, and makes 20 free slots;
    // false when the table already exists.
    static bool initCallbacks(plat::HWND window);
    // Deletes every pending record and the table (their timers are not killed: a late timer finds
    // no table and does nothing).
    static void cleanupCallbacks();

    // Schedules function(data) after milliseconds; false for a null function, without a table or
    // window, with all slots taken, or when the timer or the post is refused.
    static bool addCallback(CallbackFunction function, void* data, unsigned milliseconds);
    // Schedules posting the event (without parameters) after milliseconds.
    static bool addEventCallback(KeloEvent event, unsigned milliseconds);
    // Schedules a record, taking it over: on failure it is deleted.
    static bool addCallback(CallbackEvent* record, unsigned milliseconds);

    // Cancel every pending call with this function and data / with this event / all of them;
    // false without a table. Calls already posted cannot be cancelled.
    static bool cancelCallback(CallbackFunction function, void* data);
    static bool cancelEventCallback(KeloEvent event);
    static bool cancelAllCallbacks();
    // cancelCallback(function, data) and then addCallback(function, data, milliseconds).
    static bool resetCallback(CallbackFunction function, void* data, unsigned milliseconds);
    // Runs the record an EVENT_CALLBACK message carries (its function, or posting its event)
    // and deletes it; nothing for 0.
    static void runDue(plat::WPARAM record);

private:
    using Table = std::array<CallbackEvent*, maxCallbacks>;
    static void TimerCallback(plat::HWND window, unsigned message, uintptr_t id, uint32_t time);
    static bool postRecord(CallbackEvent* record);
    template <typename Match>
    static bool cancelWhere(Match match);

    static std::unique_ptr<Table> callbackTable;
    static plat::HWND mainWnd;
};
