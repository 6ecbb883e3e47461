/*
 * Runs the message loop of the UI thread: getMessage notes the wake count, looks for work through
 * peekMessage and sleeps in waitForWork when nothing was ready. Tasks run first, then queued
 * messages are taken, then a quit request, then painting, then due timers, so painting and timers
 * wait until the queue is empty. The key table follows the messages as they are taken, and
 * translateMessage reads it to choose a character.
 */
#include "plat/MessageLoop.h"

#include "Backend.h"
#include "HttpDriver.h"
#include "Kernel.h"
#include "MessageQueue.h"
#include "TimerTable.h"
#include "WindowTable.h"
#include "plat/Clock.h"
#include "plat/Keys.h"
#include "plat/Messages.h"
#include "plat/Window.h"

#include <array>
#include <optional>

namespace plat {

namespace {

MessageQueue& queue() { return MessageQueue::instance(); }

std::array<bool, 256> keyDown{};

bool isKeyMessage(unsigned message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// The key state follows the key messages as they are taken, so a handler sees the state of the
// moment its key was pressed.
void noteKeyState(const Msg& msg)
{
    if (isKeyMessage(msg.message) && msg.wParam < keyDown.size())
        keyDown[msg.wParam] = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
}

void runTasks()
{
    // The list is taken out of the queue first, so a task may add another one; that one runs on
    // the next call.
    for (auto& task : queue().takeTasks())
        task();
}

// The character a key gives, or nothing.
std::optional<unsigned> characterOf(unsigned vk)
{
    if (vk >= '0' && vk <= '9')
        return vk;
    if (vk >= 'A' && vk <= 'Z') {
        // Control wins over Shift and gives the codes 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3.
        if (isKeyDown(VK_CONTROL))
            return vk - 'A' + 1;
        return isKeyDown(VK_SHIFT) ? vk : vk - 'A' + 'a';
    }
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_ESCAPE: return 0x1B;
    default: return std::nullopt;
    }
}

} // namespace

void resetKeyState()
{
    keyDown.fill(false);
}

bool takeReadyMessage(Msg& msg)
{
    runTasks();
    while (queue().take(msg)) {
        if (!isWindow(msg.hwnd))
            continue; // its window went away after the post
        noteKeyState(msg);
        return true;
    }
    // Taking the quit also clears it, so one request gives one WM_QUIT.
    if (std::optional<int> code = queue().takeQuit()) {
        msg = Msg{};
        msg.message = WM_QUIT;
        msg.wParam = static_cast<WPARAM>(*code);
        msg.time = tickCount();
        return true;
    }
    if (HWND window = WindowTable::instance().takePaint()) {
        msg = Msg{};
        msg.hwnd = window;
        msg.message = WM_PAINT;
        msg.time = tickCount();
        return true;
    }
    if (std::optional<Msg> timer = TimerTable::instance().takeDue(clock().milliseconds())) {
        msg = *timer;
        return true;
    }
    return false;
}

void waitForWork(uint64_t seenWakeCount, int64_t untilMs)
{
    int64_t timeout = -1;
    std::optional<int64_t> due = TimerTable::instance().nextDue();
    // The nearer of the next timer and the caller's limit counts: a timer due at 500 with untilMs
    // 300 waits until 300. A negative untilMs sets no limit.
    if (untilMs >= 0 && (!due || untilMs < *due))
        due = untilMs;
    // A virtual clock does not move by waiting, so only a wake-up can bring work.
    if (due && !dynamic_cast<VirtualClock*>(&clock()))
        timeout = std::max<int64_t>(0, *due - clock().milliseconds());
    backend().idle();
    backend().wait(seenWakeCount, timeout);
}

bool postMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (!isWindow(window))
        return false;
    Msg msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = tickCount();
    return queue().post(msg);
}

void postQuitMessage(int exitCode)
{
    queue().requestQuit(exitCode);
}

LRESULT sendMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = windowProc(window);
    return proc ? proc(window, message, wParam, lParam) : 0;
}

bool peekMessage(Msg& msg)
{
    // Transfers and input are driven before the look, so messages they post can be taken in this
    // same call.
    if (HttpDriver* http = HttpDriver::existing())
        http->drive();
    backend().pumpInput();
    return takeReadyMessage(msg);
}

bool getMessage(Msg& msg)
{
    for (;;) {
        // Read before looking for work. A post that lands between the look and the wait moves the
        // count, so the wait ends at once instead of sleeping over it.
        uint64_t seen = queue().wakeCount();
        if (peekMessage(msg))
            return msg.message != WM_QUIT;
        waitForWork(seen, -1);
    }
}

bool translateMessage(const Msg& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return false;
    std::optional<unsigned> ch = characterOf(static_cast<unsigned>(msg.wParam));
    if (!ch || !isWindow(msg.hwnd))
        return false;
    Msg character = msg;
    character.message = WM_CHAR;
    character.wParam = *ch;
    // Goes to the front so that the character follows its key directly, ahead of messages that
    // were already waiting.
    queue().pushFront(character);
    return true;
}

LRESULT dispatchMessage(const Msg& msg)
{
    if (msg.message == WM_TIMER && msg.timerSerial != 0) {
        // A timer can be stopped or replaced after its message was taken; such a message is
        // dropped without a call.
        if (!TimerTable::instance().isCurrent(msg.hwnd, msg.wParam, msg.timerSerial))
            return 0;
        if (msg.timerProc) {
            msg.timerProc(msg.hwnd, WM_TIMER, msg.wParam, tickCount());
            return 0;
        }
    }
    return sendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

size_t pumpUntilIdle()
{
    size_t count = 0;
    Msg msg;
    while (peekMessage(msg)) {
        if (msg.message == WM_QUIT) {
            // Put back for the loop that called us: taking the message used up the request, and an
            // outer getMessage still has to see it.
            queue().requestQuit(static_cast<int>(msg.wParam));
            break;
        }
        translateMessage(msg);
        dispatchMessage(msg);
        ++count;
    }
    return count;
}

bool isKeyDown(unsigned virtualKey)
{
    return virtualKey < keyDown.size() && keyDown[virtualKey];
}

} // namespace plat
