#pragma once

#include <string>

// One soft-key item: what the key or menu entry shows and what choosing it does.
struct MenuItemType {
    // Item flags; other bits have no effect.
    static constexpr unsigned grayed = 0x2;
    static constexpr unsigned checked = 0x4;
    static constexpr unsigned separator = 0x8;
    static constexpr unsigned runsCallback = 0x10000; // schedules callback(data) after 50 ms
    static constexpr unsigned postsEvent = 0x20000;   // posts event with data as its parameter

    std::string label;       // the text shown; also the key for Softkey::modifyMenuItem
    int index = 0;           // position among its key's items, from 0
    int commandId = 0;       // 510 + index on the left key, 530 + index on the right key
    unsigned flags = 0;
    int event = 0;           // the KeloEvent posted
    void (*callback)(void*) = nullptr;
    void* data = nullptr;    // the callback's argument, or the event's parameter
};
