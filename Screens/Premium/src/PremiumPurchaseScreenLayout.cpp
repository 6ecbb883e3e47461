#include "PremiumPurchaseScreenLayout.h"

#include "Button.h"
#include "ButtonHandler.h"
#include "Image.h"
#include "PremiumLayoutRows.h"
#include "PremiumPurchaseScreen.h"
#include "PremiumPurchaseScreenLayoutHandler.h"
#include "Screen.h"
#include "Scrollable.h"
#include "TextBox.h"

namespace {

using Rows = PremiumLayoutRows;

EventHandler* layoutHandler(Screen&)
{
    return new PremiumPurchaseScreenLayoutHandler();
}

EventHandler* previewHandler(Screen& screen)
{
    return new ButtonHandler(PremiumPurchaseScreen::handlePreview, &screen);
}

EventHandler* subscribeHandler(Screen& screen)
{
    return new ButtonHandler(PremiumPurchaseScreen::handleSubscribe, &screen);
}

// The focused pictures, by size: the table's place holds the normal one.
constexpr auto previewFocus = bySize<ImageType>(IMAGE_INTERACTIVE_LEFT_FOCUS, IMAGE_INTERACTIVE_LEFT_FOCUS,
                                                IMAGE_INTERACTIVE_LEFT_FOCUS_LAND, IMAGE_INTERACTIVE_LEFT_FOCUS_LAND);
constexpr auto subscribeFocus = bySize<ImageType>(IMAGE_INTERACTIVE_RIGHT_FOCUS, IMAGE_INTERACTIVE_RIGHT_FOCUS,
                                                  IMAGE_INTERACTIVE_RIGHT_FOCUS_LAND,
                                                  IMAGE_INTERACTIVE_RIGHT_FOCUS_LAND);

bool focusedPicture(Control& control, const std::array<ImageType, layoutSizes>& pictures, OrientationType size)
{
    return static_cast<Button&>(control).setFocusedImage(pictures[static_cast<size_t>(size)]);
}

bool previewFocusSetup(Control& control, LayoutEngine& layout)
{
    return focusedPicture(control, previewFocus, layout.getSize());
}

bool subscribeFocusSetup(Control& control, LayoutEngine& layout)
{
    return focusedPicture(control, subscribeFocus, layout.getSize());
}

bool requestInProgress(const LayoutEngine& layout)
{
    const auto* screen = layout.screenAs<PremiumPurchaseScreen>();
    return screen && screen->requestInProgress();
}

LayoutTable makeTable()
{
    LayoutTable t;
    t.screen = "PremiumPurchaseScreen";
    t.area = Rows::areas();
    t.background = LayoutRgb{0, 0, 0};
    t.layoutHandler = layoutHandler;
    t.rows = {
        Rows::titleBar({"PP Titlebar P", "PP Titlebar S", "PP Titlebar L", "PP Titlebar BS"}),
        Rows::footer({"PP Footer P", "PP Footer S", "PP Footer L", "PP Footer BS"}),
        Rows::text("description", {"Description Text P", "Description Text S", "Description Text L", "Description Text BS"},
                   PremiumPurchaseScreenLayout::NO_DESCRIPTION),
        Rows::scroller("scroller", {"Scrollable P", "Scrollable S", "Scrollable L", "Scrollable BS"}, "description"),
        {.key = "previewButton",
         .type = CONTROL_BUTTON,
         .at = Rows::places({"Preview Button P", 5, 214, 0, 0, IMAGE_INTERACTIVE_LEFT},
                            {"Preview Button S", 5, 138, 0, 0, IMAGE_INTERACTIVE_LEFT},
                            {"Preview Button L", 0, 138, 0, 0, IMAGE_INTERACTIVE_LEFT_LAND},
                            {"Preview Button BS", 0, 188, 0, 0, IMAGE_INTERACTIVE_LEFT_LAND}),
         .tabIndex = 1,
         .handler = previewHandler,
         .setup = previewFocusSetup},
        {.key = "subscribeButton",
         .type = CONTROL_BUTTON,
         .at = Rows::places({"Subscribe Button P", 121, 214, 0, 0, IMAGE_INTERACTIVE_RIGHT},
                            {"Subscribe Button S", 121, 138, 0, 0, IMAGE_INTERACTIVE_RIGHT},
                            {"Subscribe Button L", 168, 138, 0, 0, IMAGE_INTERACTIVE_RIGHT_LAND},
                            {"Subscribe Button BS", 168, 188, 0, 0, IMAGE_INTERACTIVE_RIGHT_LAND}),
         .tabIndex = 1,
         .handler = subscribeHandler,
         .setup = subscribeFocusSetup},
        {.key = "previewText",
         .type = CONTROL_TEXT_BOX,
         .at = Rows::places({"Preview Text P", 35, 215, 50, 20}, {"Preview Text S", 35, 140, 50, 20},
                            {"Preview Text L", 50, 140, 50, 20}, {"Preview Text BS", 50, 190, 50, 20}),
         .style = Rows::labelStyle("Preview")},
        {.key = "subscribeText",
         .type = CONTROL_TEXT_BOX,
         .at = Rows::places({"Subscribe Text P", 145, 215, 70, 20}, {"Subscribe Text S", 145, 140, 70, 20},
                            {"Subscribe Text L", 210, 140, 70, 20}, {"Subscribe Text BS", 210, 190, 70, 20}),
         .style = Rows::labelStyle("Subscribe")},
        Rows::progressBar({"progressPortrait", "progressSquare", "progressLandscape", "progress BS"}),
    };
    t.draws = {{"title"},       {"description"},   {"scroller"},
               {"previewButton"}, {"subscribeButton"}, {"previewText"},
               {"subscribeText"}, {"footer"},          {.key = "progress", .positioned = true, .when = requestInProgress}};
    return t;
}

} // namespace

const char* const PremiumPurchaseScreenLayout::NO_DESCRIPTION =
    "It does not appear that this package has any descriptions.";

const LayoutTable& PremiumPurchaseScreenLayout::table()
{
    static const LayoutTable t = makeTable();
    return t;
}

PremiumPurchaseScreenLayout::PremiumPurchaseScreenLayout(OrientationType size) : LayoutEngine(table(), size) {}

bool PremiumPurchaseScreenLayout::create()
{
    bool made = LayoutEngine::create();
    titleBar = find<Image>("title");
    footer = find<Image>("footer");
    descriptionText = find<TextBox>("description");
    scrollable = find<Scrollable>("scroller");
    previewButton = find<Button>("previewButton");
    subscribeButton = find<Button>("subscribeButton");
    previewText = find<TextBox>("previewText");
    subscribeText = find<TextBox>("subscribeText");
    return made;
}

int PremiumPurchaseScreenLayout::render(plat::DeviceContext* hdc, unsigned long mask)
{
    auto* owner = screenAs<PremiumPurchaseScreen>();
    if (!hdc || !owner)
        return -1;
    const std::string description = owner->getPackageDescription();
    if (descriptionText)
        descriptionText->setText(description.empty() ? NO_DESCRIPTION : description);
    if (previewText) {
        const uint8_t shade = owner->hasPreview() ? 255 : 128;
        previewText->setTextColor(shade, shade, shade);
    }
    return LayoutEngine::render(hdc, mask);
}

void PremiumPurchaseScreenLayout::layoutSwitch(bool entering, bool)
{
    auto* owner = screenAs<PremiumPurchaseScreen>();
    setVisibility(entering);
    if (!entering || !owner)
        return;
    fPreviewAvailable = owner->hasPreview();
    setFocus(1);
}

void PremiumPurchaseScreenLayout::setFocus(int button)
{
    Button* chosen = button == 0 ? previewButton : subscribeButton;
    if (!chosen)
        return;
    focusedButton = button == 0 ? 0 : 1;
    if (screen)
        (void)screen->setFocus(chosen);
}
