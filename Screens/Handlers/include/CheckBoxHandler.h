#pragma once

#include "CheckBoxAction.h"
#include "EventHandler.h"
#include "HandlerAction.h"

// Toggles its check box on the select key (while the box has the focus) and on a tap inside it
// (which does not move the focus), asks for a render, then carries out its action.
class CheckBoxHandler : public EventHandler {
public:
    CheckBoxHandler() = default;
    CheckBoxHandler(CheckBoxAction action, intptr_t target, intptr_t argument = 0);
    // CHECKBOX_ACTION_CALLBACK: function(data) 50 ms later.
    CheckBoxHandler(CallbackFunction function, void* data);

    bool registerEvents() override;
    bool handleEvent(Event* event) override;

private:
    bool concernsBox(const Event& event) const;

    HandlerAction action;
};
