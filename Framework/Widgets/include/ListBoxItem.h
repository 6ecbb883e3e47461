#pragma once

#include "CallbackEvent.h"
#include "ListBoxAction.h"
#include "TextBox.h"

#include <memory>

// One row of a list: its text control (owned) and what choosing it does.
struct ListBoxItem {
    std::unique_ptr<TextBox> textBox;
    ListBoxAction action = LISTBOX_NONE;
    long value1 = 0;
    long value2 = 0;
    // LISTBOX_CALLBACK: the deferred call, kept as a function and its data rather than in the
    // two numbers.
    CallbackFunction function = nullptr;
    void* data = nullptr;
};
