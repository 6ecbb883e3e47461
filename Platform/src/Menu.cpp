/*
 * Keeps pop-up menus as lists of items in one process-wide map, keyed by the number inside the
 * menu handle. A handle is never dereferenced, only looked up, so an unknown or destroyed one
 * makes the calls fail instead of touching freed memory. Changes find their place by position or
 * by command through one shared lookup.
 */
#include "plat/Menu.h"

#include "Kernel.h"

#include <algorithm>
#include <map>
#include <vector>

namespace plat {

namespace {

std::map<uintptr_t, std::vector<MenuItem>> menus;
// A reset empties the map but does not rewind this counter, so a handle kept from before the reset
// does not match a new menu.
uintptr_t nextMenu = 0x1000;

std::vector<MenuItem>* itemsOf(HMENU menu)
{
    auto it = menus.find(reinterpret_cast<uintptr_t>(menu));
    return it == menus.end() ? nullptr : &it->second;
}

// The index of the item named by position or command; -1 when there is none.
long indexOf(const std::vector<MenuItem>& items, unsigned position, unsigned flags)
{
    if (flags & MF_BYPOSITION)
        return position < items.size() ? static_cast<long>(position) : -1;
    // When items share a command, the first one is found.
    auto it = std::find_if(items.begin(), items.end(), [&](const MenuItem& i) { return i.id == position; });
    return it == items.end() ? -1 : it - items.begin();
}

} // namespace

void resetMenus()
{
    menus.clear();
}

HMENU createPopupMenu()
{
    uintptr_t id = nextMenu++;
    menus[id];
    return reinterpret_cast<HMENU>(id);
}

bool destroyMenu(HMENU menu)
{
    return menus.erase(reinterpret_cast<uintptr_t>(menu)) != 0;
}

bool insertMenu(HMENU menu, unsigned position, unsigned flags, uintptr_t id, std::string_view text)
{
    std::vector<MenuItem>* items = itemsOf(menu);
    if (!items)
        return false;
    long at = indexOf(*items, position, flags);
    // A position past the end appends: 0xFFFF on a menu of three items gives -1 here and then 3.
    // An unknown command has no such fallback and fails.
    if (at < 0) {
        if (!(flags & MF_BYPOSITION))
            return false;
        at = static_cast<long>(items->size());
    }
    // Only the state bits are stored; lookup bits such as MF_BYPOSITION describe the call, not the
    // item.
    const unsigned kept = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR;
    items->insert(items->begin() + at, MenuItem{std::string(text), flags & kept, id});
    return true;
}

bool deleteMenu(HMENU menu, unsigned position, unsigned flags)
{
    std::vector<MenuItem>* items = itemsOf(menu);
    if (!items)
        return false;
    long at = indexOf(*items, position, flags);
    if (at < 0)
        return false;
    items->erase(items->begin() + at);
    return true;
}

int menuItemCount(HMENU menu)
{
    // An empty menu gives 0, an unknown one -1.
    std::vector<MenuItem>* items = itemsOf(menu);
    return items ? static_cast<int>(items->size()) : -1;
}

bool menuItemAt(HMENU menu, unsigned position, MenuItem& out)
{
    std::vector<MenuItem>* items = itemsOf(menu);
    if (!items || position >= items->size())
        return false;
    out = (*items)[position];
    return true;
}

} // namespace plat
