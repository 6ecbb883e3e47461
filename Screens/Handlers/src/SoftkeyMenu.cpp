/*
 * Builds a softkey control for a screen and fills its menu from the stored items.
 */
#include "SoftkeyMenu.h"

#include "Screen.h"
#include "Softkey.h"
#include "SoftkeyHandler.h"

Softkey* SoftkeyMenu::makeFor(Screen& screen) const
{
    auto* made = static_cast<Softkey*>(
        Control::createControl(CONTROL_SOFTKEY, name, 0, 0, 0, 0, &screen, new SoftkeyHandler(), -1));
    if (!made)
        return nullptr;
    // The screen learns of its softkey before the menu is filled and shown.
    screen.softkey = made;
    showOn(*made, screen);
    return made;
}

void SoftkeyMenu::showOn(Softkey& keys, Screen& screen) const
{
    keys.resetMenu();
    for (const SoftkeyItem& item : items) {
        // An item with a callback gets the screen as its data, and its own data value is not used;
        // without one, that value travels in the pointer.
        void* data = item.callback ? static_cast<void*>(&screen) : reinterpret_cast<void*>(item.data);
        (void)keys.addMenuItem(item.label, item.flags, item.key, static_cast<unsigned>(item.event), item.callback,
                               data);
    }
    (void)keys.showMenu(left, right);
}
