/*
 * Tests the soft-key menu bar at the bottom of the display: how it is built from word resources,
 * and how keys and taps turn into commands. The fixture makes a bar whose left button is plain and
 * whose right button opens a pop-up of three items, the middle one grayed. Tests inject input,
 * then pump the queue and read the recorded messages to see whether the bar, the open menu or the
 * window beneath took it. Recorded messages pile up within a test, so they are cleared between
 * steps.
 */
#include "KernelFixture.h"

#include "plat/Input.h"
#include "plat/Keys.h"
#include "plat/Menu.h"
#include "plat/MenuBar.h"
#include "plat/Presentation.h"
#include "plat/Resources.h"

#include <cstdint>
#include <vector>

namespace {

using namespace plat;

constexpr uint16_t NO_IMAGE = 0xFFFE;
// Stands in the pop-up index word of a button that has no pop-up, and also selects that button's
// style and label below.
constexpr uint16_t PLAIN = 0xFFFF;

// Two buttons in the menu-bar word form: menu 102, then image, command, state, style, label,
// 0 and pop-up index for each.
std::vector<uint16_t> barWords(uint16_t leftCommand, uint16_t leftPopup, uint16_t rightCommand, uint16_t rightPopup)
{
    // A plain button gets style 0x10 and string 3, "Button"; one with a pop-up gets 0x18 and
    // string 4, "Menu". For barWords(507, PLAIN, 500, 0) the result is 16 words: the menu, the
    // button count 2, and seven words for each button.
    auto style = [](uint16_t popup) -> uint16_t { return popup == PLAIN ? 0x10 : 0x18; };
    auto label = [](uint16_t popup) -> uint16_t { return popup == PLAIN ? 3 : 4; };
    return {102, 2, NO_IMAGE, leftCommand, 4, style(leftPopup), label(leftPopup), 0, leftPopup,
            NO_IMAGE, rightCommand, 4, style(rightPopup), label(rightPopup), 0, rightPopup};
}

class MenuBars : public KernelFixture {
protected:
    void SetUp() override
    {
        KernelFixture::SetUp();
        module_ = Resources::module();
        ASSERT_TRUE(Resources::addString(module_, 3, "Button"));
        ASSERT_TRUE(Resources::addString(module_, 4, "Menu"));
        ASSERT_TRUE(Resources::addMenu(module_, 102, {{"Left", {{"About", 0, 503}}}, {"Right", {{"About", 0, 503}}}}));
        ASSERT_TRUE(Resources::addMenuBar(module_, 301, barWords(507, PLAIN, 500, 0)));
        ASSERT_TRUE(Resources::addMenuBar(module_, 303, barWords(507, PLAIN, 508, PLAIN)));
        bar_ = createMenuBar(main_, module_, 301, SHCMBF_HIDESIPBUTTON);
        ASSERT_NE(bar_, nullptr);
        // Fill the right pop-up as the soft keys do: the placeholder goes, three items come.
        HMENU right = menuBarSubMenu(bar_, 500);
        ASSERT_NE(right, nullptr);
        // The placeholder has to go first, so that the new items land at positions 0, 1 and 2 and
        // the count ends at 3.
        ASSERT_TRUE(deleteMenu(right, 0, MF_BYPOSITION));
        ASSERT_TRUE(insertMenu(right, 0, MF_BYPOSITION, 530, "Guide"));
        ASSERT_TRUE(insertMenu(right, 1, MF_BYPOSITION | MF_GRAYED, 531, "Settings"));
        ASSERT_TRUE(insertMenu(right, 2, MF_BYPOSITION, 532, "Exit"));
        pumpUntilIdle();
        seen.clear();
    }

    // Commands are posted, so the queue is pumped before the list is read. Nothing is cleared
    // here: a second call returns the earlier commands again unless the test empties the list in
    // between.
    std::vector<WPARAM> commands()
    {
        pumpUntilIdle();
        std::vector<WPARAM> out;
        for (const Seen& s : seenOf(WM_COMMAND))
            out.push_back(s.wParam);
        return out;
    }

    HINSTANCE module_ = nullptr;
    HWND bar_ = nullptr;
};

TEST_F(MenuBars, MadeFromTheResourceWithLabelsAndPopups)
{
    EXPECT_EQ(menuBarButtonText(bar_, 507), "Button");
    EXPECT_EQ(menuBarButtonText(bar_, 500), "Menu");
    EXPECT_EQ(menuBarSubMenu(bar_, 507), nullptr); // plain
    EXPECT_EQ(menuItemCount(menuBarSubMenu(bar_, 500)), 3);
    EXPECT_TRUE(setMenuBarButtonText(bar_, 507, "Back"));
    EXPECT_EQ(menuBarButtonText(bar_, 507), "Back");
    EXPECT_FALSE(setMenuBarButtonText(bar_, 999, "x"));
    EXPECT_EQ(parentWindow(bar_), main_);
}

TEST_F(MenuBars, PlainSoftKeyPostsItsCommand)
{
    injectKeyPress(VK_F1);
    EXPECT_EQ(commands(), (std::vector<WPARAM>{507}));
    // The bar consumed the key, so the window saw a command but no key press.
    EXPECT_TRUE(seenOf(WM_KEYDOWN).empty());
}

TEST_F(MenuBars, PopupOpensChoosesAndSkipsGrayedItems)
{
    injectKeyPress(VK_F2);
    // Read without pumping, so this relies on the pop-up notice having reached the window by the
    // time the key injection returns.
    auto popups = seenOf(WM_INITMENUPOPUP);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].wParam, reinterpret_cast<WPARAM>(menuBarSubMenu(bar_, 500)));
    EXPECT_EQ(openMenu(), menuBarSubMenu(bar_, 500));
    // Opening selects the first item, 530. One step down skips 531 and lands on 532, which Return
    // then chooses.
    injectKeyPress(VK_DOWN); // past the grayed "Settings"
    injectKeyPress(VK_RETURN);
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_EQ(commands(), (std::vector<WPARAM>{532}));
    EXPECT_TRUE(seenOf(WM_KEYDOWN).empty()); // the menu took the keys
}

TEST_F(MenuBars, MenuKeysTable)
{
    struct Case {
        std::vector<unsigned> keys; // after opening the right pop-up
        std::vector<WPARAM> commands;
    };
    // Each row starts with 530 selected. Up wraps straight to 532; two steps down go to 532, as
    // 531 is skipped, and then back to 530.
    const Case cases[] = {
        {{VK_RETURN}, {530}},
        {{VK_UP, VK_SELECT}, {532}},                  // wraps to the last item
        {{VK_DOWN, VK_DOWN, VK_RETURN}, {530}},       // wraps to the first
        {{VK_F2}, {530}},                             // the same soft key chooses
        {{VK_ESCAPE}, {}},
        {{VK_F1}, {}},                                // the other soft key closes
    };
    for (const Case& c : cases) {
        seen.clear();
        injectKeyPress(VK_F2);
        for (unsigned k : c.keys)
            injectKeyPress(k);
        EXPECT_EQ(commands(), c.commands);
        // The menu must be closed at the end of a row, since F2 on an open menu chooses an item
        // instead of opening it, which would upset the next row.
        EXPECT_EQ(openMenu(), nullptr);
    }
}

TEST_F(MenuBars, TapsOnTheStripAndOnTheOpenMenu)
{
    const int stripTop = Display::height() - MENU_BAR_HEIGHT;
    const int strip = stripTop + MENU_BAR_HEIGHT / 2;
    injectTap(20, strip); // left: plain
    EXPECT_EQ(commands(), (std::vector<WPARAM>{507}));
    seen.clear();
    injectTap(220, strip); // right: opens the pop-up above the strip at the right
    ASSERT_NE(openMenu(), nullptr);
    // Offsets are measured up from the strip, where the pop-up's last row ends, so they depend on
    // the height of a menu row. A tap on a grayed item closes the menu without sending a command.
    injectTap(230, stripTop - 30); // the second row from the bottom: "Settings", grayed
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_TRUE(commands().empty());
    injectTap(220, strip);
    injectTap(230, stripTop - 5); // the last row: "Exit"
    EXPECT_EQ(commands(), (std::vector<WPARAM>{532}));
    injectTap(20, stripTop - 1); // just above the strip: the window's own
    pumpUntilIdle();
    // The list was last cleared before the pop-up was first opened, so a count of one also shows
    // that none of the taps on the strip or the menu leaked through to the window.
    EXPECT_EQ(seenOf(WM_LBUTTONDOWN).size(), 1u);
}

TEST_F(MenuBars, WithoutAVisibleBarTheBottomRowsAreTheWindows)
{
    showWindow(bar_, SW_HIDE);
    const int y = Display::height() - MENU_BAR_HEIGHT / 2;
    injectTap(20, y);
    pumpUntilIdle();
    ASSERT_EQ(seenOf(WM_LBUTTONDOWN).size(), 1u);
    // The main window starts at the display's origin, so the tap's screen position and the
    // position in the message are the same numbers.
    EXPECT_EQ(seenOf(WM_LBUTTONDOWN)[0].lParam, makeLParam(20, static_cast<unsigned>(y)));
    EXPECT_TRUE(commands().empty());
    Surface* surface = windowSurface(main_);
    // A colour written straight into the window's surface has to come out of the composed frame
    // unchanged.
    surface->row(y)[20] = 0xFF123456u;
    EXPECT_EQ(composeFrame().row(y)[20], 0xFF123456u); // no strip drawn over them
}

TEST_F(MenuBars, ShownLastTakesTheKeysAndHiddenBarsNone)
{
    HWND plain = createMenuBar(main_, module_, 303, 0);
    ASSERT_NE(plain, nullptr);
    // F2 tells the two bars apart: the newer one posts 508 at once, whereas the older one would
    // open its pop-up and post nothing.
    injectKeyPress(VK_F2);
    EXPECT_EQ(commands(), (std::vector<WPARAM>{508}));
    showWindow(plain, SW_HIDE);
    seen.clear();
    injectKeyPress(VK_F1);
    EXPECT_EQ(commands(), (std::vector<WPARAM>{507}));
    showWindow(bar_, SW_HIDE);
    seen.clear();
    injectKeyPress(VK_F1); // no visible bar: an ordinary key
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(seenOf(WM_KEYDOWN).size(), 1u);
    destroyWindow(plain);
    EXPECT_EQ(menuBarSubMenu(plain, 508), nullptr);
}

TEST_F(MenuBars, FollowsTheDisplayWidthAndSitsInTheStrip)
{
    // Turning the 240 by 320 display makes it 320 by 240, and the existing bar has to be laid out
    // again without being recreated.
    ASSERT_EQ(Display::rotate(DMDO_270), DISP_CHANGE_SUCCESSFUL);
    WindowRect r = windowRect(bar_);
    EXPECT_EQ(r.right - r.left, 320);
    EXPECT_EQ(r.top, 240 - MENU_BAR_HEIGHT);
    EXPECT_EQ(r.bottom, 240);
    Surface frame = composeFrame();
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 240);
    EXPECT_NE(frame.row(230)[10], frame.row(10)[10]);
    // Column 310 lies beyond the old width of 240, so it matches column 10 only if the strip was
    // drawn across the new width.
    EXPECT_EQ(frame.row(230)[310], frame.row(230)[10]); // the strip spans the turned width
}

TEST_F(MenuBars, MissingOrMalformedResourcesGiveNoBar)
{
    EXPECT_EQ(createMenuBar(main_, module_, 999, 0), nullptr);
    std::vector<uint16_t> words = barWords(507, PLAIN, 500, 0);
    // Cuts the last button short, leaving 15 words where two buttons need 16. Adding the resource
    // still succeeds; the malformed words are refused when a bar is made from them.
    words.pop_back();
    ASSERT_TRUE(Resources::addMenuBar(module_, 310, words));
    EXPECT_EQ(createMenuBar(main_, module_, 310, 0), nullptr);
    ASSERT_TRUE(Resources::addMenuBar(module_, 311, barWords(507, PLAIN, 500, 7))); // no pop-up 7
    EXPECT_EQ(createMenuBar(main_, module_, 311, 0), nullptr);
    ASSERT_TRUE(Resources::addMenuBar(module_, 312, {103, 1, NO_IMAGE, 507, 4, 0x10, 3, 0, PLAIN})); // no menu 103
    EXPECT_EQ(createMenuBar(main_, module_, 312, 0), nullptr);
    // Resource 301 is the one the fixture built its bar from, so the missing owner window is what
    // makes this call fail.
    EXPECT_EQ(createMenuBar(nullptr, module_, 301, 0), nullptr);
}

} // namespace
