#pragma once

#include "CallbackEvent.h"
#include "KeloEvent.h"

#include <cstdint>
#include <vector>

class Screen;
class Softkey;

// One soft-key item of a screen's menu.
struct SoftkeyItem {
    static constexpr unsigned posts = 0x20001;     // posts event with data as its parameter
    static constexpr unsigned callsBack = 0x10001; // runs callback(the screen) 50 ms later

    const char* label = nullptr;
    unsigned flags = posts;
    int key = 1;                       // 0 the left key, 1 the right key
    KeloEvent event = EVENT_NONE;
    intptr_t data = 0;                 // the posted event's parameter
    CallbackFunction callback = nullptr;
};

// A screen's soft keys as data: the labels shown and the items of both keys, in order.
struct SoftkeyMenu {
    const char* left = "";
    const char* right = "";
    std::vector<SoftkeyItem> items;
    const char* name = "softkey";      // the soft key control's name in the screen

    // Makes the screen's soft key control under its name (no area, with a SoftkeyHandler), empties
    // its menus, adds the items and shows the labels; the screen keeps it in its softkey. Null
    // when the control cannot be made.
    Softkey* makeFor(Screen& screen) const;
    // Empties the menus of the screen's existing soft keys, adds the items and shows the labels.
    void showOn(Softkey& keys, Screen& screen) const;
};
