/*
 * Stores window classes and window records, and keeps the stacking order in lists of handles: one
 * for the top-level windows and one in each record for its children. Each list runs bottom to top
 * with the topmost band at its end. Public methods take the mutex once and pass the work to the
 * Locked helpers, which expect it to be held and must not call the public methods. Handles in the
 * lists have to exist in windows_, because find and takePaintLocked look them up with at(), which
 * throws otherwise.
 */
#include "WindowTable.h"

#include <algorithm>

namespace plat {

WindowTable& WindowTable::instance()
{
    static WindowTable table;
    return table;
}

bool WindowTable::registerClass(const WindowClass& windowClass)
{
    if (windowClass.name.empty() || !windowClass.procedure)
        return false;
    std::lock_guard lock(mutex_);
    // A name already registered keeps its first class, and the call returns false.
    return classes_.emplace(windowClass.name, windowClass).second;
}

std::optional<WindowClass> WindowTable::findClass(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    auto it = classes_.find(name);
    if (it == classes_.end())
        return std::nullopt;
    return it->second;
}

// Picks the list that orders this window: that of its parent, or the top-level one. Null means
// that the parent is gone.
std::vector<HWND>* WindowTable::siblingsLocked(const WindowRecord& record)
{
    if (!record.parent)
        return &topLevels_;
    auto it = windows_.find(handleValue(record.parent));
    return it == windows_.end() ? nullptr : &it->second->children;
}

// Serves both new and raised windows, as it first takes out an existing entry. With T topmost,
// raising A in [A, B, T] gives [B, T], then [B, A, T].
void WindowTable::placeLocked(std::vector<HWND>& list, HWND window, bool topmost)
{
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
    if (topmost) {
        list.push_back(window);
        return;
    }
    // A window that is not topmost goes just below the lowest topmost sibling.
    auto firstTopmost = std::find_if(list.begin(), list.end(), [this](HWND h) {
        auto it = windows_.find(handleValue(h));
        return it != windows_.end() && it->second->topmost;
    });
    list.insert(firstTopmost, window);
}

HWND WindowTable::add(std::unique_ptr<WindowRecord> record)
{
    std::lock_guard lock(mutex_);
    HWND handle = reinterpret_cast<HWND>(nextId_++);
    record->handle = handle;
    // The pointer stays good across the emplace below, since records are held by unique_ptr and do
    // not move when the map grows.
    std::vector<HWND>* siblings = siblingsLocked(*record);
    if (!siblings)
        return nullptr;
    // Read before the record is moved into the map.
    bool topmost = record->topmost;
    windows_.emplace(handleValue(handle), std::move(record));
    placeLocked(*siblings, handle, topmost);
    return handle;
}

// Follows children only, so windows merely owned by this one are not collected.
void WindowTable::collectLocked(HWND window, std::vector<HWND>& out) const
{
    auto it = windows_.find(handleValue(window));
    if (it == windows_.end())
        return;
    out.push_back(window);
    for (HWND child : it->second->children)
        collectLocked(child, out);
}

std::vector<HWND> WindowTable::remove(HWND window)
{
    std::lock_guard lock(mutex_);
    std::vector<HWND> gone;
    collectLocked(window, gone);
    if (gone.empty())
        return gone;
    // The parent is read from the record, so the window must leave its sibling list before the
    // records are erased.
    if (std::vector<HWND>* siblings = siblingsLocked(*windows_.at(handleValue(window))))
        siblings->erase(std::remove(siblings->begin(), siblings->end(), window), siblings->end());
    for (HWND h : gone)
        windows_.erase(handleValue(h));
    return gone;
}

void WindowTable::clear()
{
    // nextId_ is left alone, so handles from before the clearing are not given out again.
    std::lock_guard lock(mutex_);
    windows_.clear();
    topLevels_.clear();
    classes_.clear();
}

bool WindowTable::exists(HWND window) const
{
    std::lock_guard lock(mutex_);
    return windows_.count(handleValue(window)) != 0;
}

bool WindowTable::with(HWND window, const std::function<void(WindowRecord&)>& f)
{
    // The lock is held while f runs, so f must not call a locking method of this table or send
    // messages.
    std::lock_guard lock(mutex_);
    auto it = windows_.find(handleValue(window));
    if (it == windows_.end())
        return false;
    f(*it->second);
    return true;
}

bool WindowTable::read(HWND window, const std::function<void(const WindowRecord&)>& f) const
{
    std::lock_guard lock(mutex_);
    auto it = windows_.find(handleValue(window));
    if (it == windows_.end())
        return false;
    f(*it->second);
    return true;
}

// Returns a copy, which callers can walk while windows come and go.
std::vector<HWND> WindowTable::topLevels() const
{
    std::lock_guard lock(mutex_);
    return topLevels_;
}

std::vector<HWND> WindowTable::children(HWND window) const
{
    std::lock_guard lock(mutex_);
    auto it = windows_.find(handleValue(window));
    return it == windows_.end() ? std::vector<HWND>{} : it->second->children;
}

// Searches top-level windows only, highest first; an empty class name or title matches any.
HWND WindowTable::find(std::string_view className, std::string_view title) const
{
    std::lock_guard lock(mutex_);
    for (auto it = topLevels_.rbegin(); it != topLevels_.rend(); ++it) {
        const WindowRecord& r = *windows_.at(handleValue(*it));
        if ((className.empty() || r.className == className) && (title.empty() || r.title == title))
            return *it;
    }
    return nullptr;
}

HWND WindowTable::topLevelOf(HWND window) const
{
    std::lock_guard lock(mutex_);
    for (;;) {
        auto it = windows_.find(handleValue(window));
        if (it == windows_.end())
            return nullptr;
        if (!it->second->parent)
            return window;
        window = it->second->parent;
    }
}

void WindowTable::raise(HWND window)
{
    std::lock_guard lock(mutex_);
    auto it = windows_.find(handleValue(window));
    if (it == windows_.end())
        return;
    if (std::vector<HWND>* siblings = siblingsLocked(*it->second))
        placeLocked(*siblings, window, it->second->topmost);
}

// Depth first from the top: a window is taken before its own children, and those before the
// siblings below it. Only one mark is cleared per call, so the caller asks again for the next.
HWND WindowTable::takePaintLocked(const std::vector<HWND>& list)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        WindowRecord& r = *windows_.at(handleValue(*it));
        if (r.paintPending) {
            r.paintPending = false;
            return r.handle;
        }
        if (HWND child = takePaintLocked(r.children))
            return child;
    }
    return nullptr;
}

HWND WindowTable::takePaint()
{
    std::lock_guard lock(mutex_);
    return takePaintLocked(topLevels_);
}

} // namespace plat
