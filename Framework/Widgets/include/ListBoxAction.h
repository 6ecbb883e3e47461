#pragma once

// What choosing a list item does; the list's handler carries it out with the item's two values.
enum ListBoxAction : int {
    LISTBOX_GUIDE_JUMP = 0, // jump the guide: line-up id, channel id
    LISTBOX_CALLBACK = 1,   // a deferred call: function, data
    LISTBOX_POST_EVENT = 2, // post an event: event number, first parameter
    LISTBOX_NONE = 3,
};
