/*
 * Runs a function or posts an event once after a delay, through the window's message queue. A
 * delayed record waits in a table slot until its timer fires; TimerCallback then empties the slot
 * and posts the record as EVENT_CALLBACK, and runDue carries it out and frees it. Short delays
 * skip the table and are posted at once. Adding fails until initCallbacks has made the table.
 */
#include "Callback.h"
#include "Events.h"

#include "plat/MessageLoop.h"
#include "plat/Timer.h"
#include "plat/Window.h"

std::unique_ptr<Callback::Table> Callback::callbackTable;
plat::HWND Callback::mainWnd = nullptr;

bool Callback::initCallbacks(plat::HWND window)
{
    if (callbackTable)
        return false;
    callbackTable = std::make_unique<Table>();
    callbackTable->fill(nullptr);
    mainWnd = window;
    return true;
}

void Callback::cleanupCallbacks()
{
    if (!callbackTable)
        return;
    for (CallbackEvent*& record : *callbackTable) {
        delete record;
        record = nullptr;
    }
    callbackTable.reset();
}

bool Callback::addCallback(CallbackFunction function, void* data, unsigned milliseconds)
{
    if (!function)
        return false;
    return addCallback(new CallbackEvent{function, data, static_cast<KeloEvent>(0), 0}, milliseconds);
}

bool Callback::addEventCallback(KeloEvent event, unsigned milliseconds)
{
    return addCallback(new CallbackEvent{nullptr, nullptr, event, 0}, milliseconds);
}

void Callback::runDue(plat::WPARAM record)
{
    auto* due = reinterpret_cast<CallbackEvent*>(record);
    if (!due)
        return;
    if (due->callback)
        due->callback(due->data);
    else
        Events::postEvent(due->event, -1);
    delete due;
}

bool Callback::postRecord(CallbackEvent* record)
{
    return plat::postMessage(mainWnd, EVENT_CALLBACK, reinterpret_cast<plat::WPARAM>(record), 0);
}

// Owns the record from here on: every failure deletes it, so a caller must not touch it after
// false.
bool Callback::addCallback(CallbackEvent* record, unsigned milliseconds)
{
    if (!record)
        return false;
    // Every path needs the table and the window, the immediate one included.
    if (!callbackTable || !plat::isWindow(mainWnd)) {
        delete record;
        return false;
    }
    // Such a record never enters the table, so the cancel methods cannot reach it.
    if (milliseconds < immediateBelowMs) {
        if (postRecord(record))
            return true;
        delete record;
        return false;
    }
    for (size_t i = 0; i < callbackTable->size(); ++i) {
        if ((*callbackTable)[i])
            continue;
        // Slot 0 gets timer id 1, because 0 is the failure result; TimerCallback subtracts the 1
        // again.
        const uintptr_t id = plat::setTimer(mainWnd, i + 1, milliseconds, &Callback::TimerCallback);
        if (id == 0)
            break;
        record->timerID = static_cast<unsigned>(id);
        (*callbackTable)[i] = record;
        return true;
    }
    delete record;
    return false;
}

// Removes every matching record, duplicates included. True means only that the table exists, even
// when nothing matched.
template <typename Match>
bool Callback::cancelWhere(Match match)
{
    if (!callbackTable)
        return false;
    for (CallbackEvent*& record : *callbackTable) {
        if (record && match(*record)) {
            plat::killTimer(mainWnd, record->timerID);
            delete record;
            record = nullptr;
        }
    }
    return true;
}

bool Callback::cancelCallback(CallbackFunction function, void* data)
{
    return cancelWhere([&](const CallbackEvent& r) { return r.callback == function && r.data == data; });
}

bool Callback::cancelEventCallback(KeloEvent event)
{
    // Function records carry event 0, so without the null check they would match an event numbered
    // 0.
    return cancelWhere([&](const CallbackEvent& r) { return !r.callback && r.event == event; });
}

bool Callback::cancelAllCallbacks()
{
    return cancelWhere([](const CallbackEvent&) { return true; });
}

bool Callback::resetCallback(CallbackFunction function, void* data, unsigned milliseconds)
{
    cancelCallback(function, data);
    return addCallback(function, data, milliseconds);
}

void Callback::TimerCallback(plat::HWND window, unsigned, uintptr_t id, uint32_t)
{
    plat::killTimer(window, id); // window timers repeat; a callback fires once
    if (id < 1 || id > maxCallbacks || !callbackTable)
        return;
    CallbackEvent*& slot = (*callbackTable)[id - 1];
    CallbackEvent* record = slot;
    if (!record)
        return;
    // Emptied before posting, so that neither a cancel nor cleanup can free a record the queued
    // message still points to.
    slot = nullptr;
    if (!postRecord(record))
        delete record; // nothing would ever run or free it
}
