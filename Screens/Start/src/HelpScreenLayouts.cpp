/*
 * Describes the help screen as one table that the layouts of all four sizes share. Most of the
 * content is fixed in the rows; the help text is fetched from the screen by a setup function, and
 * the button's handler starts the welcome clip. Since the size classes only pass the table and
 * their orientation to the engine, a change to a row reaches each size through its own bySize
 * entry.
 */
#include "HelpScreenLayouts.h"

#include "ButtonHandler.h"
#include "HelpScreen.h"
#include "ScrollableHandler.h"
#include "TextBox.h"

namespace {

EventHandler* scrollHandler(Screen&)
{
    return new ScrollableHandler();
}

// The screen is passed along as the callback's data, though handleWelcomeMovie does not use it.
EventHandler* welcomeButton(Screen& screen)
{
    return new ButtonHandler(HelpScreen::handleWelcomeMovie, &screen);
}

// Fits only a row of type CONTROL_TEXT_BOX, because the cast is not checked at run time. It copies
// the text composed by HelpScreen::create, which must have run before, and gives false when the
// layout has no help screen or the text cannot be set.
bool showHelpText(Control& control, LayoutEngine& layout)
{
    auto* screen = layout.screenAs<HelpScreen>();
    return screen && static_cast<TextBox&>(control).setText(screen->getHelpText());
}

LayoutTable makeTable()
{
    const LayoutRgb white{255, 255, 255};
    LayoutTable t;
    t.screen = "HelpScreen";
    t.area = bySize<plat::Size>({240, 268}, {240, 188}, {320, 188}, {320, 250});
    t.background = LayoutRgb{0, 0, 0};
    // Every size's button is in the screen's one tab order, and the first made keeps the focus
    // otherwise: after a rotation the select key would press a button no longer shown.
    t.focusOnEntering = "button";
    // Places depend on each other across rows. The scroller repeats the text's rectangle, and that
    // must end above the button: in portrait 40 + 182 = 222, with the button at 226. The label is
    // placed on its own and must move with the button: it lies 5 lower and 22 further right at the
    // two narrow sizes (23 to 45), 55 further right at the two wide ones (29 to 84).
    t.rows = {
        {.key = "title",
         .image = true,
         .at = bySize<LayoutPlace>({"Help Titlebar P", 0, 0, 0, 0, IMAGE_HELP_TITLE_BAR_PORTRAIT},
                                   {"Help Titlebar S", 0, 0, 0, 0, IMAGE_HELP_TITLE_BAR_PORTRAIT},
                                   {"Help Titlebar L", 0, 0, 0, 0, IMAGE_HELP_TITLE_BAR_LANDSCAPE},
                                   {"Help Titlebar S320", 0, 0, 0, 0, IMAGE_HELP_TITLE_BAR_LANDSCAPE})},
        {.key = "footer",
         .image = true,
         .at = bySize<LayoutPlace>({"Help Footer P", 0, 252, 0, 0, IMAGE_HELP_FOOTER_PORTRAIT},
                                   {"Help Footer S", 0, 172, 0, 0, IMAGE_HELP_FOOTER_PORTRAIT},
                                   {"Help Footer L", 0, 168, 0, 0, IMAGE_HELP_FOOTER_LANDSCAPE},
                                   {"Help Footer S320", 0, 230, 0, 0, IMAGE_HELP_FOOTER_LANDSCAPE})},
        {.key = "text",
         .type = CONTROL_TEXT_BOX,
         .at = bySize<LayoutPlace>({"HelpTextPortrait", 8, 40, 224, 182}, {"HelpTextSquare", 8, 34, 224, 105},
                                   {"HelpTextLandscape", 8, 38, 304, 94}, {"HelpTextSquare320", 8, 38, 304, 160}),
         .style = {.font = {"Verdana", 15, 0},
                   .textColor = white,
                   .background = LayoutRgb{0, 0, 0},
                   .placement = std::pair{VERTICAL_CENTER, HORIZONTAL_CENTER},
                   .multiLine = true,
                   .growsToText = true},
         .setup = showHelpText},
        {.key = "scroller",
         .type = CONTROL_SCROLLABLE,
         .at = bySize<LayoutPlace>({"ScrollablePortrait", 8, 40, 224, 182}, {"ScrollableSquare", 8, 34, 224, 105},
                                   {"ScrollableLandscape", 8, 38, 304, 94}, {"ScrollableSquare320", 8, 38, 304, 160}),
         .handler = scrollHandler,
         .scrolls = "text",
         .step = 20},
        {.key = "button",
         .type = CONTROL_BUTTON,
         .at = bySize<LayoutPlace>({"ButtonPortrait", 23, 226, 0, 0, IMAGE_HELP_BUTTON_FOCUS_PORTRAIT},
                                   {"ButtonSquare", 23, 144, 0, 0, IMAGE_HELP_BUTTON_FOCUS_PORTRAIT},
                                   {"ButtonLandscape", 29, 138, 0, 0, IMAGE_HELP_BUTTON_FOCUS_LANDSCAPE},
                                   {"ButtonSquare320", 29, 203, 0, 0, IMAGE_HELP_BUTTON_FOCUS_LANDSCAPE}),
         .tabIndex = 0,
         .handler = welcomeButton},
        {.key = "label",
         .type = CONTROL_TEXT_BOX,
         .at = bySize<LayoutPlace>({"ButtonTextPortrait", 45, 231, 150, 15}, {"ButtonTextSquare", 45, 149, 150, 15},
                                   {"ButtonTextLandscape", 84, 143, 150, 15},
                                   {"ButtonTextSquare320", 84, 208, 150, 15}),
         .style = {.font = {"Verdana", 14, 1},
                   .textColor = white,
                   .placement = std::pair{VERTICAL_CENTER, HORIZONTAL_CENTER},
                   .text = "Play Welcome Movie"}},
    };
    // The label follows the button because it lies on the button's picture, which would cover it
    // if drawn later.
    t.draws = {{"title"}, {"footer"}, {"text"}, {"scroller"}, {"button"}, {"label"}};
    return t;
}

} // namespace

// The table is made on the first call, so it is ready whenever a layout's constructor asks for it,
// and the reference stays valid until the program ends.
const LayoutTable& helpScreenLayoutTable()
{
    static const LayoutTable t = makeTable();
    return t;
}
