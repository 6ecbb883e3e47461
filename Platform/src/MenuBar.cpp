/*
 * Runs the soft-key strip at the bottom of a window: one or two buttons read from a resource, each
 * sending a command or opening a pop-up menu above the strip. The bars live in a map by window,
 * and a single record says which pop-up is open, on which side and with which item highlighted.
 * Keys and taps change that record or post WM_COMMAND to the bar's parent. Drawing reads the same
 * state and paints the strip and pop-up straight onto the frame, so neither has a window surface
 * to keep in step.
 */
#include "plat/MenuBar.h"

#include "Kernel.h"
#include "Paint.h"
#include "WindowTable.h"
#include "plat/DeviceContext.h"
#include "plat/Display.h"
#include "plat/Keys.h"
#include "plat/Menu.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/Presentation.h"
#include "plat/Resources.h"
#include "plat/Window.h"

#include <map>
#include <optional>
#include <vector>

namespace plat {

namespace {

constexpr const char* BAR_CLASS = "MenuBar";
constexpr uint16_t STYLE_DROPDOWN = 0x08;
constexpr int WORDS_PER_BUTTON = 7;
constexpr int POPUP_ROW = 20;
constexpr int POPUP_WIDTH = 140;

// The menu handle is set for drop-downs alone and belongs to the bar: forgetBar destroys it
// together with the window.
struct Button {
    unsigned command = 0;
    bool dropDown = false;
    HMENU menu = nullptr;
    std::string text;
};

struct Bar {
    std::vector<Button> buttons; // left, right
};

// At most one pop-up is open at a time; a null bar means none. The side is an index into the bar's
// buttons, and selected is an item index or -1.
struct OpenMenu {
    HWND bar = nullptr;
    int side = -1;
    int selected = -1;
};

std::map<HWND, Bar> bars;
OpenMenu open;

Button* buttonOf(HWND bar, unsigned command)
{
    auto it = bars.find(bar);
    if (it == bars.end())
        return nullptr;
    for (Button& b : it->second.buttons)
        if (b.command == command)
            return &b;
    return nullptr;
}

void forgetBar(HWND bar)
{
    auto it = bars.find(bar);
    if (it == bars.end())
        return;
    for (Button& b : it->second.buttons)
        if (b.menu)
            destroyMenu(b.menu);
    bars.erase(it);
    // Without this the open record would go on naming a destroyed window.
    if (open.bar == bar)
        open = {};
}

LRESULT barProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        forgetBar(window);
    return defWindowProc(window, message, wParam, lParam);
}

void ensureBarClass()
{
    WindowClass wc;
    wc.name = BAR_CLASS;
    wc.procedure = barProc;
    wc.background = 0xFF303030u;
    (void)registerClass(wc); // false when it is registered already
}

// The buttons of a menu-bar resource, each drop-down with a copy of its pop-up; nothing when the
// resource is malformed.
std::optional<Bar> parseBar(HINSTANCE instance, const std::vector<uint16_t>& words)
{
    // The resource starts with the pop-up menu's id and the button count, followed by seven words
    // for each button, so a bar with two buttons must have exactly 2 + 2 * 7 = 16 words.
    if (words.size() < 2)
        return std::nullopt;
    const auto* popups = Resources::menu(instance, words[0]);
    const size_t count = words[1];
    if (!popups || count < 1 || count > 2 || words.size() != 2 + count * WORDS_PER_BUTTON)
        return std::nullopt;
    Bar bar;
    for (size_t i = 0; i < count; ++i) {
        const uint16_t* w = &words[2 + i * WORDS_PER_BUTTON];
        Button b;
        b.command = w[1];
        b.text = Resources::string(instance, w[4]);
        // Read as signed, so that 0xFFFF becomes -1 and means no pop-up, even when the drop-down
        // style is set.
        const auto popup = static_cast<int16_t>(w[6]);
        b.dropDown = (w[3] & STYLE_DROPDOWN) && popup >= 0;
        if (b.dropDown) {
            if (static_cast<size_t>(popup) >= popups->size())
                return std::nullopt;
            b.menu = createPopupMenu();
            // The large position lies past the end of the menu, so each item is appended and the
            // resource's order is kept.
            for (const auto& item : (*popups)[popup].items)
                insertMenu(b.menu, 0xFFFFu, MF_BYPOSITION | item.flags, item.id, item.text);
        }
        bar.buttons.push_back(std::move(b));
    }
    return bar;
}

// A negative index, an index past the end and a null menu all give false, so callers can pass the
// current selection unchecked.
bool selectable(HMENU menu, int index)
{
    MenuItem item;
    return index >= 0 && menuItemAt(menu, static_cast<unsigned>(index), item)
           && !(item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR));
}

// The next selectable item from `from` in steps of `step` (wrapping), or -1.
int nextSelectable(HMENU menu, int from, int step)
{
    const int count = menuItemCount(menu);
    for (int i = 1; i <= count; ++i) {
        // The second modulo brings negative remainders back into range: with 4 items, from 0 and
        // step -1, the first try is (-1 + 4) % 4 = 3. The last round lands on the starting item
        // itself, so a lone selectable item stays selected. An empty or unknown menu never enters
        // the loop, which also keeps the division away from zero.
        int index = ((from + step * i) % count + count) % count;
        if (selectable(menu, index))
            return index;
    }
    return -1;
}

// Null when nothing is open, since the null bar is not in the map.
HMENU openMenuHandle()
{
    auto it = bars.find(open.bar);
    if (it == bars.end() || open.side < 0 || open.side >= static_cast<int>(it->second.buttons.size()))
        return nullptr;
    return it->second.buttons[open.side].menu;
}

void closeMenu()
{
    open = {};
}

void chooseSelected()
{
    // Menu, parent and item are all read before closeMenu clears the record they are found
    // through. A grayed item or separator closes the pop-up without a command.
    HMENU menu = openMenuHandle();
    HWND parent = parentWindow(open.bar);
    MenuItem item;
    const bool chosen = selectable(menu, open.selected) && menuItemAt(menu, static_cast<unsigned>(open.selected), item);
    closeMenu();
    if (chosen)
        (void)postMessage(parent, WM_COMMAND, item.id & 0xFFFFu, 0);
}

struct PopupBox {
    int x, y, width, height;
};

PopupBox popupBox(int stripTop)
{
    // An unknown menu counts -1 items and is treated as empty.
    const int rows = std::max(menuItemCount(openMenuHandle()), 0);
    const int x = open.side == 0 ? 0 : Display::width() - POPUP_WIDTH;
    // The pop-up grows upward from the strip: three items with the strip at 294 give a top of 294
    // - 60 = 234.
    return {x, stripTop - rows * POPUP_ROW, POPUP_WIDTH, rows * POPUP_ROW};
}

// Where a bar sits in its parent's client area: over its bottom strip.
int stripTopIn(const WindowRect& area)
{
    // A parent shorter than the strip gets it at its top edge instead of at a negative position.
    return std::max(area.bottom - area.top - MENU_BAR_HEIGHT, 0);
}

// The visible bar shown last, or null.
HWND visibleMenuBar()
{
    HWND best = nullptr;
    uint64_t bestSerial = 0;
    for (const auto& entry : bars) {
        HWND bar = entry.first;
        uint64_t serial = 0;
        // The serial stays 0 when the table has no record to read. On equal serials the bar met
        // first is kept.
        WindowTable::instance().read(bar, [&](const WindowRecord& r) { serial = r.shownSerial; });
        if (isWindowVisible(bar) && (!best || serial > bestSerial)) {
            best = bar;
            bestSerial = serial;
        }
    }
    return best;
}

} // namespace

void resetMenuBars()
{
    bars.clear();
    open = {};
}

bool isMenuBar(HWND window)
{
    return window && bars.count(window) != 0;
}

HWND createMenuBar(HWND parent, HINSTANCE instance, int resourceId, unsigned)
{
    const std::vector<uint16_t>* words = Resources::menuBar(instance, resourceId);
    if (!words || !isWindow(parent))
        return nullptr;
    std::optional<Bar> bar = parseBar(instance, *words);
    if (!bar)
        return nullptr;
    ensureBarClass();
    const WindowRect area = windowRect(parent);
    HWND window = createWindow(0, BAR_CLASS, "", WS_CHILD | WS_VISIBLE, 0, stripTopIn(area),
                               area.right - area.left, MENU_BAR_HEIGHT, parent, instance);
    if (!window) {
        for (Button& b : bar->buttons)
            if (b.menu)
                destroyMenu(b.menu);
        return nullptr;
    }
    // The entry is made after the window exists, so buttonOf and the drawing code do not find a
    // bar that is still being created.
    bars[window] = std::move(*bar);
    return window;
}

HMENU menuBarSubMenu(HWND bar, unsigned buttonCommand)
{
    Button* b = buttonOf(bar, buttonCommand);
    return b && b->dropDown ? b->menu : nullptr;
}

bool setMenuBarButtonText(HWND bar, unsigned buttonCommand, std::string_view text)
{
    Button* b = buttonOf(bar, buttonCommand);
    if (!b)
        return false;
    // Only the stored text changes here; drawMenus shows it the next time the frame is drawn.
    b->text = std::string(text);
    return true;
}

std::string menuBarButtonText(HWND bar, unsigned buttonCommand)
{
    Button* b = buttonOf(bar, buttonCommand);
    return b ? b->text : std::string();
}

HWND openMenuBar()
{
    return open.bar;
}

HMENU openMenu()
{
    return open.bar ? openMenuHandle() : nullptr;
}

// A visible bar counts as active only while its top-level window is the foreground window; one
// belonging to a window in the background can be seen but not pressed.
HWND activeMenuBar()
{
    HWND bar = visibleMenuBar();
    if (!bar)
        return nullptr;
    return WindowTable::instance().topLevelOf(bar) == foregroundWindow() ? bar : nullptr;
}

void pressSoftKey(int side)
{
    HWND bar = activeMenuBar();
    if (!bar && !open.bar)
        return;
    if (open.bar) {
        // Pressing the key that opened the pop-up chooses the highlighted item. The other key just
        // closes it and does not open its own pop-up in the same press.
        if (open.bar == bar && open.side == side)
            chooseSelected();
        else
            closeMenu();
        return;
    }
    Bar& state = bars.at(bar);
    if (side < 0 || side >= static_cast<int>(state.buttons.size()))
        return;
    // A copy, because the parent may change or destroy the bar while it handles the message sent
    // below, which would leave a reference into the map dangling.
    const Button button = state.buttons[side];
    HWND parent = parentWindow(bar);
    if (!button.dropDown) {
        (void)postMessage(parent, WM_COMMAND, button.command, reinterpret_cast<LPARAM>(bar));
        return;
    }
    // Sent rather than posted, so the parent can fill or gray the items before the first
    // selectable one is looked for.
    sendMessage(parent, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(button.menu), side);
    if (!isMenuBar(bar))
        return; // the parent took the bar away meanwhile
    open = {bar, side, -1};
    // Starting at -1 with step 1 makes item 0 the first candidate. The result is -1 when no item
    // can be chosen.
    open.selected = nextSelectable(button.menu, -1, 1);
}

// While a pop-up is open every key counts as handled, even one that does nothing here, so it does
// not reach the window behind.
bool openMenuKey(unsigned virtualKey)
{
    if (!open.bar)
        return false;
    HMENU menu = openMenuHandle();
    switch (virtualKey) {
    // With nothing selected the search starts from 0, so that one step up wraps to the last item.
    // Starting from -1 in a menu of 4 would try item 2 first and pass over item 3.
    case VK_UP: open.selected = nextSelectable(menu, open.selected < 0 ? 0 : open.selected, -1); break;
    case VK_DOWN: open.selected = nextSelectable(menu, open.selected, 1); break;
    case VK_RETURN:
    case VK_SELECT: chooseSelected(); break;
    case VK_ESCAPE: closeMenu(); break;
    case VK_F1: pressSoftKey(0); break;
    case VK_F2: pressSoftKey(1); break;
    default: break;
    }
    return true;
}

// True means the tap was used up and must not go on to the windows. Coordinates are those of the
// display.
bool menuTap(int x, int y)
{
    const int stripTop = Display::height() - MENU_BAR_HEIGHT;
    if (open.bar) {
        PopupBox box = popupBox(stripTop);
        const bool inside = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
        if (inside) {
            // Rows are POPUP_ROW high, so a tap 45 pixels below the top of the box selects item 2.
            open.selected = (y - box.y) / POPUP_ROW;
            chooseSelected();
        } else if (y >= stripTop) {
            pressSoftKey(x < Display::width() / 2 ? 0 : 1);
        } else {
            closeMenu();
        }
        return true;
    }
    // With no visible bar the bottom strip is ordinary screen and the tap is left to the windows.
    if (y < stripTop || y >= stripTop + MENU_BAR_HEIGHT || !visibleMenuBar())
        return false;
    // A bar that is visible but not active still takes the tap, without any effect.
    if (activeMenuBar())
        pressSoftKey(x < Display::width() / 2 ? 0 : 1);
    return true;
}

namespace {

// The bar's text face: a small bold sans, made once and kept for the process.
const Font* labelFont()
{
    static const Font* font = Font::create({"Tahoma", 15, 700}).release();
    return font;
}

void drawLabel(DeviceContext& dc, std::string_view text, Rect rect, Color color, unsigned format)
{
    dc.setTextColor(color);
    dc.drawText(text, rect, format | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

} // namespace

// The strip and the open pop-up in the phone's style: white labels on the dark keys, the pressed
// key and the highlighted item in blue, black item texts on the light pop-up, grayed items in
// gray, a check mark before checked ones.
void drawMenus(Surface& frame, int stripTop)
{
    const int width = Display::width();
    HWND bar = visibleMenuBar();
    if (!bar)
        return;
    fillRect(frame, 0, stripTop, width, MENU_BAR_HEIGHT, 0xFF202020u);
    DeviceContext dc(frame);
    dc.selectFont(labelFont());
    dc.setBkMode(BkMode::Transparent);
    const Bar& state = bars.at(bar);
    // The slot width is half the display whatever the number of buttons, so a single button fills
    // the left half, which is also where menuTap looks for side 0.
    const int half = width / 2;
    for (size_t i = 0; i < state.buttons.size(); ++i) {
        const int x = static_cast<int>(i) * half;
        const bool pressed = open.bar == bar && open.side == static_cast<int>(i);
        fillRect(frame, x + 1, stripTop + 1, half - 2, MENU_BAR_HEIGHT - 2, pressed ? 0xFF3060C0u : 0xFF404040u);
        drawLabel(dc, state.buttons[i].text, Rect::ofSize(x + 4, stripTop, half - 8, MENU_BAR_HEIGHT),
                  rgb(255, 255, 255), DT_CENTER);
    }
    if (open.bar != bar)
        return;
    HMENU menu = openMenuHandle();
    PopupBox box = popupBox(stripTop);
    fillRect(frame, box.x, box.y, box.width, box.height, 0xFFF0F0F0u);
    for (int i = 0; i < menuItemCount(menu); ++i) {
        MenuItem item;
        if (!menuItemAt(menu, static_cast<unsigned>(i), item))
            continue;
        const int y = box.y + i * POPUP_ROW;
        if (item.flags & MF_SEPARATOR) {
            fillRect(frame, box.x + 4, y + POPUP_ROW / 2, box.width - 8, 1, 0xFF808080u);
            continue;
        }
        const bool selected = i == open.selected;
        if (selected)
            fillRect(frame, box.x + 1, y, box.width - 2, POPUP_ROW, 0xFF3060C0u);
        // Grayed comes before selected, so an item grayed while it is highlighted keeps its gray
        // text.
        Color color = (item.flags & (MF_GRAYED | MF_DISABLED)) ? rgb(128, 128, 128)
                      : selected                               ? rgb(255, 255, 255)
                                                               : rgb(0, 0, 0);
        if (item.flags & MF_CHECKED)
            drawLabel(dc, "\u2713", Rect::ofSize(box.x + 4, y, 14, POPUP_ROW), color, DT_LEFT);
        // The text starts at 20 for every item, checked or not, so the labels line up to the right
        // of the check mark's column.
        drawLabel(dc, item.text, Rect::ofSize(box.x + 20, y, box.width - 24, POPUP_ROW), color, DT_LEFT);
    }
    // Drawn last, so the item fills cannot cover the border.
    frameRect(frame, box.x, box.y, box.width, box.height, 0xFF000000u);
}

void placeMenuBars()
{
    for (const auto& [bar, state] : bars) {
        const WindowRect area = windowRect(parentWindow(bar));
        const WindowRect now = windowRect(bar);
        const int width = area.right - area.left;
        const int top = stripTopIn(area);
        // Bars that already fit are left alone, so calling this repeatedly causes no needless
        // moves.
        if (now.right - now.left != width || now.top - area.top != top)
            moveWindow(bar, 0, top, width, MENU_BAR_HEIGHT, false);
    }
}

} // namespace plat
