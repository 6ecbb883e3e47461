/*
 * Moves the highlight of a list box with the up and down keys and runs the current item's action
 * on select. A tap on a row that is not highlighted only highlights it; a tap on the highlighted
 * row posts a select event, so both ways of choosing end in the same code. Changes to the
 * highlight are followed by a render event.
 */
#include "ListBoxHandler.h"

#include "Callback.h"
#include "Events.h"
#include "Guide.h"
#include "ListBox.h"
#include "Logging.h"
#include "Screen.h"

namespace {

constexpr unsigned callbackDelayMs = 50;

} // namespace

bool ListBoxHandler::registerEvents()
{
    for (KeloEvent e : {EVENT_UP_PRESSED, EVENT_DOWN_PRESSED, EVENT_SELECT_PRESSED, EVENT_TAP})
        (void)registerEvent(e);
    return true;
}

bool ListBoxHandler::handleEvent(Event* event)
{
    if (!event || !control || control->type != CONTROL_LIST_BOX)
        return false;
    auto& list = static_cast<ListBox&>(*control);
    switch (event->type) {
    case EVENT_UP_PRESSED:
        list.up();
        (void)Events::postEvent(EVENT_RENDER, -1);
        return true;
    case EVENT_DOWN_PRESSED:
        list.down();
        (void)Events::postEvent(EVENT_RENDER, -1);
        return true;
    case EVENT_SELECT_PRESSED:
        return select(list);
    case EVENT_TAP:
        return tap(list, static_cast<int>(event->getParam(0)), static_cast<int>(event->getParam(1)));
    default:
        return false;
    }
}

bool ListBoxHandler::select(ListBox& list)
{
    // An empty list or an item without an action leaves the event unhandled.
    ListBoxItem* item = list.getCurrentItem();
    if (!item || item->action == LISTBOX_NONE)
        return false;
    if (item->textBox)
        Logging::logMsoTVAppCommandFired(item->textBox->getText());
    // A known action counts as handled even when its function is null or its event number is 0 and
    // nothing is sent.
    switch (item->action) {
    case LISTBOX_GUIDE_JUMP:
        (void)Guide::jump(static_cast<int>(item->value1), static_cast<int>(item->value2));
        return true;
    case LISTBOX_CALLBACK:
        if (item->function)
            (void)Callback::addCallback(item->function, item->data, callbackDelayMs);
        return true;
    case LISTBOX_POST_EVENT:
        if (item->value1 != 0)
            (void)Events::postEvent(static_cast<KeloEvent>(item->value1), item->value2);
        return true;
    default:
        return false;
    }
}

bool ListBoxHandler::tap(ListBox& list, int x, int y)
{
    if (!list.screen || !list.isInBounds(x, y))
        return false;
    list.screen->setFocus(&list);
    // Rows are matched by height alone, since x was already checked against the whole list. Both
    // edges count: a row at y 40 with height 20 takes 40 to 60, and if the next starts at 60, the
    // upper one wins because the loop stops at the first match.
    for (int row = 0; row < list.getItems(); ++row) {
        ListBoxItem* item = list.getViewItem(static_cast<unsigned>(row));
        if (!item || !item->textBox)
            continue;
        const TextBox& box = *item->textBox;
        if (y < box.getY() || y > box.getY() + box.getHeight())
            continue;
        if (row == list.getHighlightIndex()) {
            (void)Events::postEvent(EVENT_SELECT_PRESSED, -1);
        } else {
            list.setHighlightIndex(row);
            (void)Events::postEvent(EVENT_RENDER, -1);
        }
        break;
    }
    // A tap inside the list is handled even when it hits no row, because the focus has moved.
    return true;
}
