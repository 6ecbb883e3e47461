#include "plat/Window.h"

#include "Kernel.h"
#include "MessageQueue.h"
#include "TimerTable.h"
#include "WindowTable.h"
#include "plat/Cursor.h"
#include "plat/Display.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/TaskBar.h"

#include <algorithm>
#include <utility>

namespace plat {

namespace {

WindowTable& table() { return WindowTable::instance(); }

// Both may name a window that has since gone, so foregroundWindow() and focusWindow() check before
// answering. foreground is always a top-level window.
HWND foreground = nullptr;
HWND focus = nullptr;

bool isChildStyle(unsigned style) { return (style & WS_CHILD) != 0; }

// Copies what fits of the old pixels into a surface of the new size.
Surface resized(const Surface& old, int width, int height, uint32_t fill)
{
    // Pixels outside the overlap keep fill: going from 100x50 to 120x40 copies 100 pixels in each
    // of 40 rows and leaves columns 100 to 119 filled.
    Surface next(width, height, fill);
    int w = std::min(old.width, next.width);
    for (int y = 0; y < std::min(old.height, next.height); ++y)
        std::copy(old.row(y), old.row(y) + w, next.row(y));
    return next;
}

// Another visible top-level window to activate when the foreground one goes: its owner, else
// the highest visible one that is not the task bar.
HWND nextForeground(HWND owner)
{
    if (owner && isWindow(owner))
        return table().topLevelOf(owner);
    std::vector<HWND> tops = table().topLevels();
    // The list runs bottom to top, so walking it backwards meets the highest window first.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (isWindowVisible(*it) && !isTaskBar(*it))
            return *it;
    return nullptr;
}

// Clears both handles first, so setForegroundWindow finds no old window and sends WM_ACTIVATE only
// to the new one. Without a candidate both stay null.
void activateAfterLoss(HWND owner)
{
    foreground = nullptr;
    focus = nullptr;
    if (HWND next = nextForeground(owner))
        setForegroundWindow(next);
}

// Puts parents before their children. The children come as a copy, so no lock is held during the
// recursion.
void collect(HWND window, std::vector<HWND>& out)
{
    out.push_back(window);
    for (HWND child : table().children(window))
        collect(child, out);
}

} // namespace

bool registerClass(const WindowClass& windowClass)
{
    return table().registerClass(windowClass);
}

HWND createWindow(unsigned exStyle, std::string_view className, std::string_view title, unsigned style,
                  int x, int y, int width, int height, HWND parent, HINSTANCE instance)
{
    std::optional<WindowClass> wc = table().findClass(std::string(className));
    // A child needs a parent; for other windows the parent is optional and becomes the owner.
    if (!wc || (parent && !isWindow(parent)) || (isChildStyle(style) && !parent))
        return nullptr;
    const bool child = isChildStyle(style);
    const bool defaultPlace = x == CW_USEDEFAULT || y == CW_USEDEFAULT;
    const bool defaultSize = width == CW_USEDEFAULT || height == CW_USEDEFAULT;
    // With CW_USEDEFAULT a child lands at (0, 0) with size 0 x 0, while a top-level window takes
    // the work area. One default coordinate replaces both, and likewise for the size.
    const WindowRect area = child ? WindowRect{} : workArea();
    if (defaultPlace) {
        x = area.left;
        y = area.top;
    }
    if (defaultSize) {
        width = area.right - area.left;
        height = area.bottom - area.top;
    }
    // Checked only now, once CW_USEDEFAULT has been replaced by real sizes.
    if (width < 0 || height < 0)
        return nullptr;

    auto record = std::make_unique<WindowRecord>();
    record->className = wc->name;
    record->title = std::string(title);
    record->procedure = wc->procedure;
    record->instance = instance;
    record->style = style;
    record->exStyle = exStyle;
    record->parent = child ? parent : nullptr;
    record->owner = child ? nullptr : parent;
    record->x = x;
    record->y = y;
    record->visible = (style & WS_VISIBLE) != 0;
    record->fillsWorkArea = !child && defaultSize && defaultPlace;
    record->topmost = (exStyle & WS_EX_TOPMOST) != 0;
    record->paintPending = record->visible;
    record->background = wc->background;
    record->surface = Surface(width, height, wc->background);
    if (record->visible)
        record->shownSerial = table().nextShownSerial();
    // The record enters the table before WM_CREATE goes out, so that the procedure can already use
    // its handle. add() gives null when the parent has vanished.
    HWND window = table().add(std::move(record));
    if (!window)
        return nullptr;
    // A procedure refuses the window by answering -1.
    if (sendMessage(window, WM_CREATE, 0, 0) == -1) {
        destroyWindow(window);
        return nullptr;
    }
    // The WM_CREATE handler may have destroyed the window, hence the check here; WM_ACTIVATE may
    // do the same, hence the one at the return.
    if (!child && isWindow(window) && (style & WS_VISIBLE))
        setForegroundWindow(window);
    MessageQueue::instance().wake();
    return isWindow(window) ? window : nullptr;
}

// Sends WM_DESTROY to the window and its descendants while their records still exist, then removes
// records and timers, and last repairs foreground and focus.
bool destroyWindow(HWND window)
{
    bool already = false;
    HWND owner = nullptr;
    if (!table().with(window, [&](WindowRecord& r) {
            already = r.destroying;
            r.destroying = true;
            owner = r.owner;
        }))
        return false;
    // A WM_DESTROY handler that calls destroyWindow on the same window ends here instead of
    // recursing.
    if (already)
        return true;
    std::vector<HWND> family;
    collect(window, family);
    for (HWND h : family)
        sendMessage(h, WM_DESTROY, 0, 0);
    // remove() walks the children afresh, so gone can differ from family when a handler created or
    // destroyed some.
    std::vector<HWND> gone = table().remove(window);
    for (HWND h : gone)
        TimerTable::instance().removeWindow(h);
    auto isGone = [&](HWND h) { return std::find(gone.begin(), gone.end(), h) != gone.end(); };
    // Comes after the removal, so nextForeground cannot choose a window that is going. If only the
    // focus is lost, it returns to the foreground window without a message.
    if (isGone(foreground))
        activateAfterLoss(owner);
    else if (isGone(focus))
        focus = foreground;
    return true;
}

bool isWindow(HWND window)
{
    return window && table().exists(window);
}

WNDPROC windowProc(HWND window)
{
    WNDPROC proc = nullptr;
    table().read(window, [&](const WindowRecord& r) { proc = r.procedure; });
    return proc;
}

// Returns the replaced procedure, which the new one can pass messages on to with callWindowProc.
// Null means that nothing was replaced.
WNDPROC setWindowProc(HWND window, WNDPROC procedure)
{
    WNDPROC previous = nullptr;
    if (!procedure)
        return nullptr;
    table().with(window, [&](WindowRecord& r) { previous = std::exchange(r.procedure, procedure); });
    return previous;
}

LRESULT callWindowProc(WNDPROC procedure, HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT defWindowProc(HWND window, unsigned message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        destroyWindow(window);
    else if (message == WM_PAINT)
        validateWindow(window);
    return 0;
}

// Returns the earlier visibility, not success: a hidden window and an unknown one both give false.
bool showWindow(HWND window, int command)
{
    bool wasVisible = false;
    bool topLevel = false;
    const bool show = command != SW_HIDE;
    if (!table().with(window, [&](WindowRecord& r) {
            wasVisible = r.visible;
            topLevel = !r.parent;
            r.visible = show;
            if (show) {
                // nextShownSerial() takes no lock and may be called here; table methods that lock
                // must not be, as the mutex is not recursive.
                r.shownSerial = table().nextShownSerial();
                r.paintPending = true;
            }
        }))
        return false;
    // SW_SHOWNA shows without activating. A window being hidden already has its flag off, so
    // activateAfterLoss cannot pick it again.
    if (topLevel && show && command != SW_SHOWNA)
        setForegroundWindow(window);
    else if (topLevel && !show && window == foreground)
        activateAfterLoss(nullptr);
    MessageQueue::instance().wake();
    return wasVisible;
}

// Climbs the parents: one hidden ancestor makes the window invisible, whatever its own flag says.
bool isWindowVisible(HWND window)
{
    while (window) {
        bool visible = false;
        HWND parent = nullptr;
        if (!table().read(window, [&](const WindowRecord& r) {
                visible = r.visible;
                parent = r.parent;
            }))
            return false;
        if (!visible)
            return false;
        window = parent;
    }
    return true;
}

bool moveWindow(HWND window, int x, int y, int width, int height, bool repaint)
{
    if (width < 0 || height < 0)
        return false;
    bool sizeChanged = false;
    const WindowRect area = workArea();
    if (!table().with(window, [&](WindowRecord& r) {
            sizeChanged = r.surface.width != width || r.surface.height != height;
            r.x = x;
            r.y = y;
            if (sizeChanged)
                r.surface = resized(r.surface, width, height, r.background);
            // Only a top-level window lying exactly on the work area counts as filling it; a move
            // by a single pixel ends that.
            if (!r.parent)
                r.fillsWorkArea = x == area.left && y == area.top && width == area.right - area.left
                                  && height == area.bottom - area.top;
            // A repaint already pending survives a call with repaint false.
            r.paintPending = r.paintPending || repaint;
        }))
        return false;
    // WM_SIZE is sent only when the size really changed, with the new surface already in place.
    if (sizeChanged) {
        sendMessage(window, WM_SIZE, 0, makeLParam(static_cast<unsigned>(width), static_cast<unsigned>(height)));
        placeMenuBars();
    }
    MessageQueue::instance().wake();
    return true;
}

bool setWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, unsigned flags)
{
    WindowRect rect;
    bool child = false;
    if (!table().read(window, [&](const WindowRecord& r) {
            rect = {r.x, r.y, r.x + r.surface.width, r.y + r.surface.height};
            child = r.parent != nullptr;
        }))
        return false;
    // moveWindow takes position and size together, so the part the flags exclude is filled in from
    // the current rectangle.
    if (flags & SWP_NOMOVE) {
        x = rect.left;
        y = rect.top;
    }
    if (flags & SWP_NOSIZE) {
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
    }
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) && !moveWindow(window, x, y, width, height, true))
        return false;
    if (!(flags & SWP_NOZORDER)) {
        // The band must change before raise(), which reads topmost to place the window. Other
        // values of insertAfter just raise it within its present band.
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)
            table().with(window, [&](WindowRecord& r) { r.topmost = insertAfter == HWND_TOPMOST; });
        table().raise(window);
    }
    // SW_SHOWNA keeps a top-level window from being activated by this call.
    if (flags & SWP_SHOWWINDOW)
        showWindow(window, child ? SW_SHOW : SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW)
        showWindow(window, SW_HIDE);
    return true;
}

// Adds up the offsets from the window to its top-level parent. A 100x100 child at (20, 100) in a
// top-level window at (0, 10) gives {20, 110, 120, 210}, right and bottom exclusive.
WindowRect windowRect(HWND window)
{
    WindowRect rect;
    bool first = true;
    while (window) {
        HWND parent = nullptr;
        if (!table().read(window, [&](const WindowRecord& r) {
                if (first)
                    rect = {0, 0, r.surface.width, r.surface.height};
                rect.left += r.x;
                rect.right += r.x;
                rect.top += r.y;
                rect.bottom += r.y;
                parent = r.parent;
            }))
            return {};
        first = false;
        window = parent;
    }
    return rect;
}

std::string windowText(HWND window)
{
    std::string text;
    table().read(window, [&](const WindowRecord& r) { text = r.title; });
    return text;
}

bool setWindowText(HWND window, std::string_view text)
{
    return table().with(window, [&](WindowRecord& r) { r.title = std::string(text); });
}

std::string windowClassName(HWND window)
{
    std::string name;
    table().read(window, [&](const WindowRecord& r) { name = r.className; });
    return name;
}

const std::vector<Resources::IconImage>* windowClassIcon(HWND window)
{
    const std::optional<WindowClass> wc = table().findClass(windowClassName(window));
    return wc && wc->icon != 0 ? Resources::icon(wc->instance, wc->icon) : nullptr;
}

HWND parentWindow(HWND window)
{
    HWND parent = nullptr;
    table().read(window, [&](const WindowRecord& r) { parent = r.parent; });
    return parent;
}

HWND firstChild(HWND window)
{
    std::vector<HWND> children = table().children(window);
    // Children are kept bottom to top, so the last one is the topmost.
    return children.empty() ? nullptr : children.back();
}

HWND findWindow(std::string_view className, std::string_view title)
{
    return table().find(className, title);
}

bool setForegroundWindow(HWND window)
{
    HWND top = table().topLevelOf(window);
    if (!top)
        return false;
    table().raise(top);
    if (top == foreground)
        return true;
    // Both handles change before the messages go out, so a handler that asks already sees the new
    // state. The focus moves without WM_SETFOCUS.
    HWND old = std::exchange(foreground, top);
    focus = top;
    if (isWindow(old))
        sendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
    // The old window's handler may have destroyed it, so it is checked again before being passed
    // on.
    sendMessage(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(isWindow(old) ? old : nullptr));
    return true;
}

HWND foregroundWindow()
{
    return isWindow(foreground) ? foreground : nullptr;
}

HWND setFocus(HWND window)
{
    if (window && !isWindow(window))
        return nullptr;
    // Stored before WM_KILLFOCUS is sent, so focusWindow() answers with the new window inside that
    // handler.
    HWND previous = std::exchange(focus, window);
    if (previous == window)
        return previous;
    if (isWindow(previous))
        sendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window)
        sendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND focusWindow()
{
    return isWindow(focus) ? focus : nullptr;
}

// The pointer leads into the table's record: it ends with the window, and a resize by moveWindow
// replaces the pixels behind it.
Surface* windowSurface(HWND window)
{
    Surface* surface = nullptr;
    table().with(window, [&](WindowRecord& r) { surface = &r.surface; });
    return surface;
}

bool invalidateWindow(HWND window)
{
    if (!table().with(window, [](WindowRecord& r) { r.paintPending = true; }))
        return false;
    MessageQueue::instance().wake();
    return true;
}

bool validateWindow(HWND window)
{
    return table().with(window, [](WindowRecord& r) { r.paintPending = false; });
}

// Paints at once instead of through the queue. The mark is cleared before WM_PAINT, so an
// invalidateWindow call from the handler stays pending.
bool updateWindow(HWND window)
{
    bool pending = false;
    if (!table().with(window, [&](WindowRecord& r) { pending = std::exchange(r.paintPending, false); }))
        return false;
    if (pending)
        sendMessage(window, WM_PAINT, 0, 0);
    return true;
}

void resetWindowing()
{
    resetMessageBoxes();
    resetMenuBars();
    resetMenus();
    resetInput();
    resetKeyState();
    resetCursor();
    // Drops windows without sending WM_DESTROY, and classes too, which must then be registered
    // again.
    table().clear();
    TimerTable::instance().clear();
    MessageQueue::instance().clear();
    foreground = nullptr;
    focus = nullptr;
}

} // namespace plat
