#pragma once

#include "plat/Surface.h"
#include "plat/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {

// One live window.
struct WindowRecord {
    HWND handle = nullptr;
    std::string className;
    std::string title;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    unsigned style = 0;
    unsigned exStyle = 0;
    HWND parent = nullptr;
    HWND owner = nullptr;        // the window a message box belongs to
    int x = 0;                   // top-level: display coordinates; child: parent client coordinates
    int y = 0;
    bool visible = false;
    bool fillsWorkArea = false;  // follows the work area when the display turns
    bool topmost = false;
    bool paintPending = false;
    bool destroying = false;
    uint64_t shownSerial = 0;    // when it was last shown, for "the bar shown last"
    uint32_t background = 0xFFFFFFFFu;
    std::vector<HWND> children;  // bottom to top
    Surface surface;             // the client area; its size is the window's size
};

// Every class and window of the process. Any thread may look up; changes happen on the UI thread.
// Window procedures are never called while the table's lock is held.
class WindowTable {
public:
    static WindowTable& instance();

    bool registerClass(const WindowClass& windowClass);
    std::optional<WindowClass> findClass(const std::string& name) const;

    // Stores the window on top of its siblings (of its band: topmost or not) and returns its handle.
    HWND add(std::unique_ptr<WindowRecord> record);
    // Forgets the window and its children; returns the handles forgotten, the window first.
    std::vector<HWND> remove(HWND window);
    void clear();

    bool exists(HWND window) const;
    // Runs f on the record under the lock; false when the window does not exist.
    bool with(HWND window, const std::function<void(WindowRecord&)>& f);
    bool read(HWND window, const std::function<void(const WindowRecord&)>& f) const;

    // Top-level windows, or a window's children, bottom to top.
    std::vector<HWND> topLevels() const;
    std::vector<HWND> children(HWND window) const;
    HWND find(std::string_view className, std::string_view title) const;
    // The top-level window that a window belongs to (itself for a top-level one).
    HWND topLevelOf(HWND window) const;
    // Moves the window to the top of its band among its siblings.
    void raise(HWND window);
    // The first window (topmost first) marked for repainting, with its mark cleared.
    HWND takePaint();
    uint64_t nextShownSerial() { return ++shownSerial_; }

private:
    WindowTable() = default;
    std::vector<HWND>* siblingsLocked(const WindowRecord& record);
    void placeLocked(std::vector<HWND>& list, HWND window, bool topmost);
    void collectLocked(HWND window, std::vector<HWND>& out) const;
    HWND takePaintLocked(const std::vector<HWND>& list);

    mutable std::mutex mutex_;
    std::unordered_map<std::string, WindowClass> classes_;
    std::unordered_map<uintptr_t, std::unique_ptr<WindowRecord>> windows_;
    std::vector<HWND> topLevels_;
    uintptr_t nextId_ = 0x100;
    uint64_t shownSerial_ = 0;
};

inline uintptr_t handleValue(HWND window) { return reinterpret_cast<uintptr_t>(window); }

} // namespace plat
