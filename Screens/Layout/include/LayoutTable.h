#pragma once

#include "ControlType.h"
#include "HorizontalPlacement.h"
#include "ImageType.h"
#include "OrientationType.h"
#include "VerticalPlacement.h"
#include "plat/Rect.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Control;
class EventHandler;
class LayoutEngine;
class Screen;

// A screen's controls as data: one row per control with its place at each display size, and
// one draw list saying in which order, and when, the current size's controls are drawn.
// LayoutEngine makes and draws them; the tables are read-only and live for the whole run.

inline constexpr int layoutSizes = ORIENTATION_NONE; // one slot per OrientationType
inline constexpr ImageType noImage = static_cast<ImageType>(IMAGE_TYPE_COUNT);

struct LayoutRgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

struct LayoutFont {
    const char* face = nullptr; // none: the control keeps the shared default font
    int height = 0;
    int style = 0;              // bit 0 bold
};

// Where a row's control sits at one display size. A row without a name at a size is not made
// there. Images are made at their picture's natural size; a place other than (0, 0) moves them.
struct LayoutPlace {
    const char* name = nullptr;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    ImageType image = noImage; // an image row's picture; a button's picture; a list's highlight
};

// How a text-bearing control looks (text boxes, check boxes, list boxes).
struct LayoutStyle {
    LayoutFont font{};
    std::optional<LayoutRgb> textColor{};
    std::optional<LayoutRgb> background{};     // a solid background behind the text
    std::optional<std::pair<VerticalPlacement, HorizontalPlacement>> placement{};
    bool multiLine = false;
    bool growsToText = false;                  // a text box grown to its text, for a scroller
    const char* text = nullptr;                // none: the text is left to setup
};

// One control of a screen.
struct LayoutRow {
    // Handler factories and setup steps get the layout's screen and the layout making the control.
    using MakeHandler = EventHandler* (*)(Screen& screen);
    using Setup = bool (*)(Control& control, LayoutEngine& layout);
    // A control no ControlType makes (the video window): made at the place, in the layout's
    // screen, taking over the handler; null when it cannot be made.
    using Make = Control* (*)(const LayoutPlace& place, LayoutEngine& layout, EventHandler* handler);

    const char* key = nullptr;      // how the draw list and the layout's code name the row
    bool image = false;             // a skin picture (Control::createImage) instead of a control
    ControlType type = CONTROL_BASE;
    std::array<LayoutPlace, layoutSizes> at{};
    int tabIndex = -1;              // -1: outside the tab order
    MakeHandler handler = nullptr;  // none: no handler
    LayoutStyle style{};
    std::array<ImageType, 2> states{noImage, noImage}; // a check box's unchecked, checked pictures
    const char* scrolls = nullptr;  // a scroller's child row
    int step = 0;                   // a scroller's vertical and horizontal step
    Setup setup = nullptr;          // what the data above cannot say; false fails the create
    Make make = nullptr;            // none: Control::createControl with the row's type
};

// A row's places or a table's areas in the order the screens list them: 240x320, 240x240,
// 320x240, 320x320 (the reserved size stays empty).
template <typename T>
constexpr std::array<T, layoutSizes> bySize(T portrait, T square, T landscape, T square320)
{
    return {portrait, square, landscape, T{}, square320};
}

// One step of a draw list.
struct LayoutDraw {
    using Condition = bool (*)(const LayoutEngine& layout);

    const char* key = nullptr;
    bool positioned = false;        // moved to its place at this size before it is drawn
    Condition when = nullptr;       // none: always drawn
    unsigned sizes = 0;             // bit per OrientationType it is drawn at; 0: every size
};

// The bit of a size in LayoutDraw::sizes.
constexpr unsigned layoutSizeBit(OrientationType size)
{
    return 1u << static_cast<unsigned>(size);
}

struct LayoutTable {
    const char* screen = nullptr;                    // the screen's class name, for messages
    std::array<plat::Size, layoutSizes> area{};      // a layout's area per size; 0 x 0: none
    std::optional<LayoutRgb> background;             // the screen's plain background colour
    LayoutRow::MakeHandler layoutHandler = nullptr;  // a handler carried by the layout itself
    const char* focusOnEntering = nullptr;           // the row whose control takes the focus when the layout becomes current
    std::vector<LayoutRow> rows;                     // in creation order
    std::vector<LayoutDraw> draws;                   // back to front

    bool hasSize(OrientationType size) const;
    const LayoutRow* row(const char* key) const;
    // What is wrong with the table: names used twice, a draw step or scroller naming a row that
    // has no control at a size the step is drawn at, a size with a layout but nothing to draw.
    // Empty when it is sound.
    std::vector<std::string> problems() const;
};
