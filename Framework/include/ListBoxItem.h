#pragma once

#include "ListBoxAction.h"
#include "TextBox.h"

#include <memory>

// One row of a list: its text control (owned) and what choosing it does.
struct ListBoxItem {
    std::unique_ptr<TextBox> textBox;
    ListBoxAction action = LISTBOX_NONE;
    long value1 = 0;
    long value2 = 0;
};
