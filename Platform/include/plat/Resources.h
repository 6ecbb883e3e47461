#pragma once

#include "plat/Accelerators.h"
#include "plat/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The resources of a program module: texts, accelerator tables, menus and menu-bar resources,
// registered by the program at start and read by number through its module handle. UI thread.

namespace plat {

class Resources {
public:
    // An item of a pop-up of a menu resource.
    struct MenuItemTemplate {
        std::string text;
        unsigned flags = 0;
        unsigned id = 0;
    };
    // A named pop-up of a menu resource.
    struct PopupTemplate {
        std::string text;
        std::vector<MenuItemTemplate> items;
    };

    // The module handle of this program.
    static HINSTANCE module();

    // Each add stores (or replaces) one resource; false for a null module.
    [[nodiscard]] static bool addString(HINSTANCE instance, int id, std::string_view text);
    [[nodiscard]] static bool addAccelerators(HINSTANCE instance, int id, std::vector<Accelerator> entries);
    [[nodiscard]] static bool addMenu(HINSTANCE instance, int id, std::vector<PopupTemplate> popups);
    // A menu-bar resource in its 16-bit word form: menu resource id, button count, then per button
    // image index, command, state, style, label string id, 0 and pop-up index (-1 for a plain
    // button). It is checked when a menu bar is made from it.
    [[nodiscard]] static bool addMenuBar(HINSTANCE instance, int id, std::vector<uint16_t> words);

    // The text resource; empty when missing.
    static std::string string(HINSTANCE instance, int id);
    // Null when missing.
    static const std::vector<Accelerator>* accelerators(HINSTANCE instance, int id);
    static const std::vector<PopupTemplate>* menu(HINSTANCE instance, int id);
    static const std::vector<uint16_t>* menuBar(HINSTANCE instance, int id);
};

} // namespace plat
