#pragma once

#include "plat/Resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

// The soft keys' menu-bar resources as the program registers them, for tests that make soft keys
// without the program: 300 both pop-ups, 301 left plain, 302 right plain, 303 both plain.
namespace MenuBarTemplates {

inline void install(plat::HINSTANCE module)
{
    ASSERT_TRUE(plat::Resources::addString(module, 3, "Button"));
    ASSERT_TRUE(plat::Resources::addString(module, 4, "Menu"));
    ASSERT_TRUE(plat::Resources::addMenu(module, 102, {{"Left", {{"About", 0, 503}}}, {"Right", {{"About", 0, 503}}}}));
    struct Bar {
        int id;
        uint16_t left, leftPopup, right, rightPopup;
    };
    const uint16_t plain = 0xFFFF;
    for (Bar bar : {Bar{300, 509, 0, 500, 1}, Bar{301, 507, plain, 500, 0}, Bar{302, 509, 0, 508, plain},
                    Bar{303, 507, plain, 508, plain}}) {
        std::vector<uint16_t> words = {102, 2};
        for (auto [command, popup] : {std::pair{bar.left, bar.leftPopup}, std::pair{bar.right, bar.rightPopup}})
            words.insert(words.end(), {0xFFFE, command, 4, static_cast<uint16_t>(popup == plain ? 0x10 : 0x18),
                                       static_cast<uint16_t>(popup == plain ? 3 : 4), 0, popup});
        ASSERT_TRUE(plat::Resources::addMenuBar(module, bar.id, words));
    }
}

} // namespace MenuBarTemplates
