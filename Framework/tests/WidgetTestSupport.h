#pragma once

#include "Bitmap.h"
#include "Container.h"
#include "Control.h"
#include "FontManager.h"
#include "Image.h"
#include "ImageManager.h"
#include "Layout.h"
#include "Screen.h"
#include "Utils.h"

#include "plat/Clock.h"
#include "plat/DeviceContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

// A screen, a drawing surface, fonts, skin pictures and the virtual clock for the widget tests.
namespace widget_testing {

// A screen with one empty 240x320 layout for every orientation; widgets are drawn by the tests.
class PlainScreen : public Screen {
public:
    PlainScreen() : Screen("PlainScreen") {}

private:
    Layout* createLayout(OrientationType) override { return new Layout(240, 320); }
};

// A window handle for the font manager, which only needs one that is not null.
plat::HWND fontWindow();

// The smallest rectangle holding every pixel (x, y) of an area, cut to the surface, for which
// marked(x, y) holds; nothing when it holds for none.
std::optional<plat::Rect> boundsWhere(const plat::Surface& surface, const plat::Rect& area,
                                      const std::function<bool(int x, int y)>& marked);

// Where a colour test looks: the smallest rectangle holding every pixel that differs from the
// background inside an area; nothing when all of it is background.
std::optional<plat::Rect> inkBounds(const plat::Surface& surface, const plat::Rect& area, uint32_t background);

// Whether the picture's pixels appear unchanged at (x, y) on the surface.
bool pictureAt(const plat::Surface& surface, const Bitmap& picture, int x, int y);

// The colour (0x00BBGGRR) of one pixel.
plat::Color colorAt(const plat::Surface& surface, int x, int y);

struct WidgetTest : ::testing::Test {
    static constexpr uint32_t background = 0xFF000000u;

    plat::VirtualClock clock;
    plat::Surface surface{240, 320, background};
    plat::DeviceContext dc{surface};
    PlainScreen screen;

    void SetUp() override;
    void TearDown() override;

    // A control made by the factory on the screen, named after its serial.
    template <class T>
    T* make(ControlType type, int x, int y, int width, int height)
    {
        Control* made = Control::createControl(type, "widget" + std::to_string(serial++), x, y, width, height,
                                               &screen, nullptr, -1);
        return dynamic_cast<T*>(made);
    }
    // Clears the surface and renders the control as a layout would.
    int draw(Control& control, unsigned long mask = 0);
    void advance(long ms) { clock.advance(ms); }
    std::optional<plat::Rect> ink(const plat::Rect& area) const { return inkBounds(surface, area, background); }

    int serial = 0;
    long savedStartTime = 0;
};

} // namespace widget_testing
