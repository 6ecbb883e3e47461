#pragma once

#include "plat/Accelerators.h"
#include "plat/Surface.h"
#include "plat/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The resources of a program module: texts, accelerator tables, menus, menu-bar resources, icons
// and resources of named custom types, registered by the program at start and read by number (or
// type and name) through its module handle. UI thread.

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

    // One image of an icon: size x size pixels of 8 bits, each an index into its palette of
    // 0xAARRGGBB colours (at most 256).
    struct IconImage {
        int size = 0;
        std::vector<uint32_t> palette;
        std::vector<uint8_t> pixels; // size * size, row by row from the top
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
    // An icon; false also when an image's pixels do not fill its size or point past its palette.
    [[nodiscard]] static bool addIcon(HINSTANCE instance, int id, std::vector<IconImage> images);
    // A resource of a custom type, named by text, as its bytes.
    [[nodiscard]] static bool addCustom(HINSTANCE instance, std::string_view type, std::string_view name,
                                        std::vector<uint8_t> bytes);

    // The text resource; empty when missing.
    static std::string string(HINSTANCE instance, int id);
    // Null when missing.
    static const std::vector<Accelerator>* accelerators(HINSTANCE instance, int id);
    static const std::vector<PopupTemplate>* menu(HINSTANCE instance, int id);
    static const std::vector<uint16_t>* menuBar(HINSTANCE instance, int id);
    static const std::vector<IconImage>* icon(HINSTANCE instance, int id);
    static const std::vector<uint8_t>* custom(HINSTANCE instance, std::string_view type, std::string_view name);
    // An icon image as a picture of its size.
    static Surface picture(const IconImage& image);
};

} // namespace plat
