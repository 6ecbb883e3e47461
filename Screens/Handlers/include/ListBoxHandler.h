#pragma once

#include "EventHandler.h"

class ListBox;

// Up and down move the list's highlight; select carries out the highlighted item's action (a
// guide jump, a deferred call or a posted event) and logs the item's text as a fired command; a
// tap highlights the row under it, and a tap on the highlighted row selects it.
class ListBoxHandler : public EventHandler {
public:
    bool registerEvents() override;
    bool handleEvent(Event* event) override;

private:
    bool select(ListBox& list);
    bool tap(ListBox& list, int x, int y);
};
