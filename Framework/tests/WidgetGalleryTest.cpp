/*
 * Draws the widgets in their typical states onto one large surface and saves it as a PNG. place
 * creates a control, the test sets it up, and shoot renders it and records its caption and area in
 * shots. Animated widgets are rendered once, then the clock is advanced before the shot. The HTML
 * pane is a window and not a control, so its pixels are copied in by hand. At the end captions
 * labels the recorded areas, each area is checked for drawn pixels, and the picture is written.
 */
#include "Button.h"
#include "CheckBox.h"
#include "CylonProgressBar.h"
#include "InputBox.h"
#include "ListBox.h"
#include "ProgressBar.h"
#include "ScrollListBox.h"
#include "ScrollText.h"
#include "TextBox.h"
#include "TextButton.h"
#include "WidgetTestSupport.h"

#include "plat/Display.h"
#include "plat/HtmlPane.h"
#include "plat/MessageLoop.h"
#include "plat/Png.h"
#include "plat/Window.h"

#include <filesystem>
#include <fstream>

#include <functional>
#include <vector>

using widget_testing::WidgetTest;

namespace {

// Every widget in its main states on one picture, written to the build tree for people to look at.
struct WidgetGalleryTest : WidgetTest {
    // Three columns start at 10, 245 and 480 and are 225 wide, so the last one ends at 705. The
    // pane at the bottom ends at 675 + 170 = 845.
    static constexpr int galleryWidth = 720;
    static constexpr int galleryHeight = 860;

    // The surface must stay declared before the device context, which is built on it. Its colour
    // is also the background that the final ink check compares with.
    plat::Surface gallery{galleryWidth, galleryHeight, 0xFF202830u};
    plat::DeviceContext galleryDc{gallery};

    // The area is in gallery pixels and serves both to place the caption and to look for drawn
    // pixels.
    struct Shot {
        std::string caption;
        plat::Rect area;
    };
    std::vector<Shot> shots;

    void SetUp() override
    {
        WidgetTest::SetUp();
        galleryDc.setBkMode(plat::BkMode::Transparent);
        // Set after the base class has run, so that drawing through the context held by Utils goes
        // to the gallery.
        Utils::setDrawDC(&galleryDc);
    }
    template <class T>
    T* place(ControlType type, int x, int y, int width, int height)
    {
        return make<T>(type, x, y, width, height);
    }
    // Renders a control (with the focus when asked) and remembers its caption for the sheet.
    void shoot(Control& control, const std::string& caption, bool focused = false, unsigned long mask = 0)
    {
        // Passing null takes the focus away from the control of an earlier shot, which would
        // otherwise keep it.
        screen.setFocus(focused ? &control : nullptr);
        EXPECT_GE(control.renderControl(&galleryDc, mask), 0) << caption;
        // Position and size are read back after rendering, so the area is the one the control
        // ended up with and not the one given to place.
        shots.push_back({caption, plat::Rect::ofSize(control.getX(), control.getY(), control.getWidth(),
                                                      control.getHeight())});
    }
    // Runs after the last shot, since it labels what shots holds by then. A label is 14 high and
    // sits directly above its area, so a row needs that much free space over it.
    void captions()
    {
        for (const Shot& shot : shots) {
            auto* label = place<TextBox>(CONTROL_TEXT_BOX, shot.area.left, shot.area.top - 14, 230, 14);
            label->setFont("Verdana", 11, 0);
            label->setTextColor(150, 190, 230);
            label->setText(shot.caption);
            label->renderControl(&galleryDc, 0);
        }
    }
    // Takes the common base, so the same skin pieces serve the scrolling text and the scrolling
    // list. Both callers use it before setUpControl.
    void sixPieces(ScrollableEx& bar)
    {
        bar.setScrollBarTopImage(IMAGE_CHECK_BOX_UNCHECKED);
        bar.setScrollBarMiddleImage(IMAGE_DIVIDER_LIGHT_GREY);
        bar.setScrollBarBottomImage(IMAGE_CHECK_BOX_UNCHECKED);
        bar.setScrollSliderTopImage(IMAGE_ARROW_UP);
        bar.setScrollSliderMiddleImage(IMAGE_GUIDE_SLICE_HL);
        bar.setScrollSliderBottomImage(IMAGE_ARROW_DOWN);
    }
};

TEST_F(WidgetGalleryTest, EveryWidgetInItsMainStates)
{
    // Text boxes.
    const char* placements[] = {"top left", "centre", "bottom right"};
    // The index is cast to both placement types, giving the diagonal from top left to bottom
    // right, so the captions rely on the order of those values.
    for (int i = 0; i < 3; ++i) {
        auto* text = place<TextBox>(CONTROL_TEXT_BOX, 10 + 235 * i, 20, 225, 40);
        text->setBkColor(40, 60, 90, true);
        text->setPlacement(static_cast<VerticalPlacement>(i), static_cast<HorizontalPlacement>(i));
        text->setText("Placed text");
        shoot(*text, std::string("TextBox ") + placements[i]);
    }
    auto* wrapped = place<TextBox>(CONTROL_TEXT_BOX, 10, 80, 225, 50);
    wrapped->useMultipleLines(true);
    wrapped->setBkColor(40, 60, 90, true);
    wrapped->setText("A word-wrapped description that runs on for longer than the box can hold, so it ends short");
    shoot(*wrapped, "TextBox word-wrapped, trimmed to lines");
    auto* marquee = place<TextBox>(CONTROL_TEXT_BOX, 245, 80, 225, 24);
    marquee->setBkColor(40, 60, 90, true);
    marquee->useMarquee(true, 1500);
    marquee->setText("A marquee scrolls a title that is too long for its box");
    // This first rendering comes before the clock moves. Advancing by 900 of the 1500 given to
    // useMarquee then puts the shot in the middle of a pass.
    marquee->renderControl(&galleryDc, 0);
    advance(900);
    shoot(*marquee, "TextBox marquee, mid-pass");
    auto* ellipsis = place<TextBox>(CONTROL_TEXT_BOX, 480, 80, 225, 24);
    ellipsis->setBkColor(40, 60, 90, true);
    ellipsis->setText("An end ellipsis on a title too long for its box");
    shoot(*ellipsis, "TextBox end ellipsis");

    // Buttons and check boxes.
    for (bool focused : {false, true}) {
        // focused counts as 0 or 1, so the plain button is at 10 and the focused one at 245.
        auto* button = place<Button>(CONTROL_BUTTON, 10 + 235 * focused, 160, 10, 10);
        button->setImage(IMAGE_INTERACTIVE_LEFT);
        button->setFocusedImage(IMAGE_INTERACTIVE_LEFT_FOCUS);
        shoot(*button, focused ? "Button focused" : "Button", focused);
    }
    auto* pictured = place<TextButton>(CONTROL_TEXT_BUTTON, 480, 160, 10, 10);
    pictured->setButtonImage(IMAGE_HELP_BUTTON_FOCUS_PORTRAIT, IMAGE_MAIN_MENU_FOCUS_PORTRAIT);
    pictured->setText("Pictures");
    shoot(*pictured, "TextButton pictures, focused", true);
    const plat::Color fields[] = {plat::rgb(255, 255, 255), plat::rgb(0, 0, 0), plat::rgb(30, 90, 160)};
    for (int i = 0; i < 3; ++i)
        for (bool focused : {false, true}) {
            // Plain and focused fields share a column, 115 apart. The last one starts at 10 + 470
            // + 115 = 595 and ends at 700, still on the picture.
            auto* field = place<TextButton>(CONTROL_TEXT_BUTTON, 10 + 235 * i + 115 * focused, 215, 105, 28);
            field->setBkColor(plat::redOf(fields[i]), plat::greenOf(fields[i]), plat::blueOf(fields[i]), true);
            // The first field is white and needs black text; the other two are dark and get white.
            field->setTextColor(i == 0 ? 0 : 0x00FFFFFF);
            field->setText(focused ? "Focused" : "Plain");
            shoot(*field, focused ? "focused" : "TextButton field", focused);
        }
    for (int i = 0; i < 3; ++i) {
        auto* box = place<CheckBox>(CONTROL_CHECK_BOX, 10 + 235 * i, 270, 180, 24);
        box->setImage(CHECKBOX_UNCHECKED, IMAGE_CHECK_BOX_UNCHECKED);
        box->setImage(CHECKBOX_CHECKED, IMAGE_CHECK_BOX_CHECKED);
        // The three boxes show unchecked, checked, and checked with the focus, the last one being
        // where i is 2.
        box->setState(i == 0 ? CHECKBOX_UNCHECKED : CHECKBOX_CHECKED);
        box->setText(i == 2 ? "Focused and checked" : i == 1 ? "Checked" : "Unchecked");
        shoot(*box, "CheckBox", i == 2);
    }

    // Lists and scrolling.
    auto* list = place<ListBox>(CONTROL_LIST_BOX, 10, 335, 225, 100);
    list->setVerticalPadding(4);
    list->setMargins(4, 0, 0, 0);
    list->setAutoScroll(true, 325, 80, IMAGE_ARROW_DOWN, IMAGE_ARROW_UP);
    for (int i = 0; i < 5; ++i)
        list->addItem("Item " + std::to_string(i), LISTBOX_NONE, 0, 0);
    // Three steps down in a list that shows three of its five items make it scroll, so the arrows
    // have something to point at.
    list->down();
    list->down();
    list->down();
    shoot(*list, "ListBox 5 items, 3 visible, arrows");
    auto* menu = place<ListBox>(CONTROL_LIST_BOX, 245, 335, 225, 100);
    menu->setHlImage(IMAGE_MAIN_MENU_FOCUS_PORTRAIT);
    menu->setVerticalPadding(26 - 16);
    menu->setHlTextColor(255, 255, 255);
    menu->useMarquee(true, 1000);
    for (const char* entry : {"Guide", "Premium packages with a long name", "Settings"})
        menu->addItem(entry, LISTBOX_NONE, 0, 0);
    // Moves to the second entry, the long one, so that the highlight is on a text the marquee has
    // to scroll.
    menu->down();
    menu->setClipPercent(0, 0, 100, 100);
    menu->renderControl(&galleryDc, 0);
    advance(700);
    shoot(*menu, "ListBox highlight picture, marquee");
    auto* scroll = place<ScrollText>(CONTROL_SCROLL_TEXT, 480, 335, 225, 110);
    sixPieces(*scroll);
    scroll->setTextColor(230, 230, 230);
    scroll->setText("A scrolling text shows a long help page one step at a time. Its bar and slider are built "
                    "from skin pieces, and the slider follows every step down the text, line after line, until "
                    "the last line of the page comes into view at the bottom.");
    scroll->setVStep(8);
    // Pieces, text and step are set before setUpControl, and the steps down come after it. The
    // scrolling list further on keeps the same order.
    EXPECT_TRUE(scroll->setUpControl());
    scroll->down();
    scroll->down();
    scroll->down();
    shoot(*scroll, "ScrollText, three steps down");

    // Progress, entry.
    const int percents[] = {0, 50, 100};
    for (int i = 0; i < 3; ++i) {
        auto* bar = place<ProgressBar>(CONTROL_PROGRESS_BAR, 10 + 235 * i, 480, 225, 6);
        bar->setPercent(percents[i]);
        shoot(*bar, "ProgressBar " + std::to_string(percents[i]) + "%");
    }
    auto* cylon = place<CylonProgressBar>(CONTROL_CYLON_PROGRESS_BAR, 10, 530, 225, 10);
    // As with the marquee, one rendering before the clock moves lets the bar be caught on its way.
    cylon->renderControl(&galleryDc, 0);
    advance(450);
    shoot(*cylon, "CylonProgressBar mid-pass");
    auto* list2 = place<ScrollListBox>(CONTROL_SCROLL_LIST_BOX, 480, 530, 225, 100);
    sixPieces(*list2);
    list2->setFont("Verdana", 16, 0);
    for (int i = 0; i < 10; ++i)
        list2->addItem("Channel " + std::to_string(i + 1), LISTBOX_NONE, 0, 0);
    list2->setUpControl();
    // From the first channel, seven steps lead to the eighth, as the caption says. The cast names
    // the down of Scrollable as the one to call.
    for (int i = 0; i < 7; ++i)
        static_cast<Scrollable*>(list2)->down();
    shoot(*list2, "ScrollListBox, item 8");
    auto* input = place<InputBox>(CONTROL_INPUT_BOX, 245, 530, 225, 22);
    input->renderControl(&galleryDc, 0);
    // Typed one character at a time, as keys would arrive; the 34 digits are more than the box can
    // show.
    for (char c : std::string("0123456789012345678901234567890123"))
        input->add(c);
    // The flag belongs to the class and not to one box, so it is set right before the shot to have
    // the cursor drawn.
    InputBox::fBlink = true;
    shoot(*input, "InputBox focused, cursor, long text", true);
    auto* plain = place<InputBox>(CONTROL_INPUT_BOX, 245, 600, 225, 22);
    plain->setText("555 0100");
    shoot(*plain, "InputBox");
    auto* empty = place<InputBox>(CONTROL_INPUT_BOX, 10, 600, 225, 22);
    shoot(*empty, "InputBox empty, cursor off", true);

    // The HTML pane, as the viewer shows it over the main window.
    plat::resetWindowing();
    ASSERT_TRUE(plat::Display::configure(240, 320));
    plat::WindowClass mainClass;
    mainClass.name = "GalleryMain";
    mainClass.procedure = plat::defWindowProc;
    ASSERT_TRUE(plat::registerClass(mainClass));
    plat::HWND main = plat::createWindow(0, "GalleryMain", "Main", plat::WS_VISIBLE, plat::CW_USEDEFAULT,
                                         plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, nullptr, nullptr);
    // The pane's window class is used in the next call, so the pane has to be initialized first.
    ASSERT_TRUE(plat::HtmlPane::initialize(nullptr));
    plat::HWND pane = plat::createWindow(plat::WS_EX_TOPMOST, plat::HTML_PANE_CLASS, "", plat::WS_CHILD | plat::WS_VISIBLE,
                                         0, 0, 460, 170, main, nullptr);
    const auto page = std::filesystem::path(ZORVETTA_BINARY_DIR) / "widget-gallery-page.html";
    // The stream is a temporary and closes with the statement, so the page is complete on disk
    // before the pane is told to load it.
    std::ofstream(page) << "<title>Help</title><h1>Zorvetta help</h1><h3 style='border-bottom: 1px solid #8090a0'>"
                           "Watching</h3><p>Choose a channel in the <a href='guide.html'>guide</a> and press the select "
                           "key to watch it. Press the right soft key for the menu.<br>A new line after a break.</p>"
                           "<ul><li>Visit <a href='x'>the web site</a>.</li></ul>";
    // The message carries a bare pointer to the text, so the string needs a name and must live
    // until sendMessage has returned.
    const std::string address = page.string();
    plat::sendMessage(pane, plat::DTM_NAVIGATE, 0, reinterpret_cast<plat::LPARAM>(address.c_str()));
    // Makes the pane paint now, before its surface is read.
    plat::updateWindow(pane);
    const plat::Surface* paneSurface = plat::windowSurface(pane);
    ASSERT_NE(paneSurface, nullptr);
    // Rows are copied one by one because the pane is narrower than the gallery. Its left edge
    // lands at 10 and its top at 675, matching the area recorded below.
    for (int y = 0; y < paneSurface->height; ++y)
        std::copy(paneSurface->row(y), paneSurface->row(y) + paneSurface->width, gallery.row(675 + y) + 10);
    shots.push_back({"HTML view pane (a local page)", plat::Rect::ofSize(10, 675, paneSurface->width, paneSurface->height)});
    // The surface belongs to the pane's window, so windowing is reset only after the pixels and
    // the size have been read.
    plat::resetWindowing();

    captions();
    // An area passes as soon as something in it differs from the background. This shows that a
    // widget drew, not that it looks right, which is left to the person viewing the picture.
    for (const Shot& shot : shots)
        EXPECT_TRUE(widget_testing::inkBounds(gallery, shot.area, 0xFF202830u)) << shot.caption;
    // The ink checks use EXPECT, so the picture is written even when one of them has failed and
    // can be looked at to see why.
    const std::string path = std::string(ZORVETTA_BINARY_DIR) + "/widget-gallery.png";
    EXPECT_EQ(plat::writePngFile(path, gallery), "");
}

} // namespace
