#pragma once

#include "ButtonAction.h"
#include "EventHandler.h"
#include "HandlerAction.h"

// Turns the select key (while the button has the focus) and a tap on the button into its
// action. A tap also gives the button the focus. A chosen action other than none is logged as
// a fired command with the button's name.
class ButtonHandler : public EventHandler {
public:
    ButtonHandler() = default;
    // Switching to the streaming screen (target: the data word) or posting an event.
    ButtonHandler(ButtonAction action, intptr_t target, intptr_t argument = 0);
    // BUTTON_CALLBACK: function(data) 50 ms later.
    ButtonHandler(CallbackFunction function, void* data);

    bool registerEvents() override;
    bool handleEvent(Event* event) override;

    const HandlerAction& getAction() const { return action; }

private:
    // The event is a select with the focus on the button, or a tap inside it.
    bool concernsButton(const Event& event) const;

    HandlerAction action;
};
