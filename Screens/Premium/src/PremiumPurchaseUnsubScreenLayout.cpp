#include "PremiumPurchaseUnsubScreenLayout.h"

#include "Button.h"
#include "ButtonHandler.h"
#include "PremiumLayoutRows.h"
#include "PremiumPurchaseScreenLayout.h"
#include "PremiumPurchaseUnsubScreen.h"
#include "Screen.h"
#include "TextBox.h"

namespace {

using Rows = PremiumLayoutRows;

EventHandler* unsubscribeHandler(Screen& screen)
{
    return new ButtonHandler(PremiumPurchaseUnsubScreen::handleUnsubscribe, &screen);
}

bool descriptionSetup(Control& control, LayoutEngine&)
{
    static_cast<TextBox&>(control).setAutoAdjust(false, true);
    return true;
}

bool requestInProgress(const LayoutEngine& layout)
{
    const auto* screen = layout.screenAs<PremiumPurchaseUnsubScreen>();
    return screen && screen->isRequestInProgress();
}

LayoutTable makeTable()
{
    LayoutTable t;
    t.screen = "PremiumPurchaseUnsubScreen";
    t.area = Rows::areas();
    t.background = LayoutRgb{0, 0, 0};
    t.rows = {
        Rows::titleBar({"PPU Titlebar P", "PPU Titlebar S", "PPU Titlebar L", "PPU Titlebar BS"}),
        Rows::footer({"PPU Footer P", "PPU Footer S", "PPU Footer L", "PPU Footer BS"}),
        {.key = "description",
         .type = CONTROL_TEXT_BOX,
         .at = Rows::places({"Subscriptions textBox P", 8, 40, 224, 182}, {"Subscriptions textBox S", 8, 38, 224, 94},
                            {"Subscriptions textBox L", 8, 38, 304, 94}, {"Subscriptions textBox BS", 8, 38, 304, 94}),
         .style = {.font = {},
                   .textColor = LayoutRgb{255, 255, 255},
                   .background = std::nullopt,
                   .placement = std::pair{VERTICAL_CENTER, HORIZONTAL_CENTER},
                   .multiLine = true,
                   .growsToText = true,
                   .text = PremiumPurchaseScreenLayout::NO_DESCRIPTION},
         .setup = descriptionSetup},
        {.key = "button",
         .type = CONTROL_BUTTON,
         .at = Rows::places({"Unsubscribe Button P", 20, 200, 0, 0, IMAGE_HELP_BUTTON_FOCUS_PORTRAIT},
                            {"Unsubscribe Button S", 23, 138, 0, 0, IMAGE_HELP_BUTTON_FOCUS_PORTRAIT},
                            {"Unsubscribe Button L", 30, 138, 0, 0, IMAGE_HELP_BUTTON_FOCUS_LANDSCAPE},
                            {"Unsubscribe Button BS", 30, 188, 0, 0, IMAGE_HELP_BUTTON_FOCUS_LANDSCAPE}),
         .tabIndex = 1,
         .handler = unsubscribeHandler},
        {.key = "label",
         .type = CONTROL_TEXT_BOX,
         .at = Rows::places({"Unsubscribe Text P", 70, 202, 100, 20}, {"Unsubscribe Text S", 70, 140, 100, 20},
                            {"Unsubscribe Text L", 110, 140, 100, 20}, {"Unsubscribe Text BS", 110, 190, 100, 20}),
         .style = Rows::labelStyle("Unsubscribe")},
        Rows::progressBar({"progressPortrait", "Progress Bar S", "Progress Bar L", "Progress Bar BS"}),
    };
    t.draws = {{"title"}, {"footer"}, {"description"}, {"button"}, {"label"},
               {.key = "progress", .positioned = true, .when = requestInProgress}};
    return t;
}

} // namespace

const LayoutTable& PremiumPurchaseUnsubScreenLayout::table()
{
    static const LayoutTable t = makeTable();
    return t;
}

PremiumPurchaseUnsubScreenLayout::PremiumPurchaseUnsubScreenLayout(OrientationType size)
    : LayoutEngine(table(), size)
{
}

bool PremiumPurchaseUnsubScreenLayout::create()
{
    bool made = LayoutEngine::create();
    descriptionText = find<TextBox>("description");
    unsubscribeButton = find<Button>("button");
    unsubscribeText = find<TextBox>("label");
    if (screen && unsubscribeButton)
        (void)screen->setFocus(unsubscribeButton);
    return made;
}

int PremiumPurchaseUnsubScreenLayout::render(plat::DeviceContext* hdc, unsigned long mask)
{
    if (!hdc || !screenAs<PremiumPurchaseUnsubScreen>())
        return -1;
    updatePackageText();
    return LayoutEngine::render(hdc, mask);
}

void PremiumPurchaseUnsubScreenLayout::updatePackageText()
{
    auto* owner = screenAs<PremiumPurchaseUnsubScreen>();
    if (!owner || !descriptionText)
        return;
    const std::string description = owner->getPackageDescription();
    descriptionText->setText(description.empty() ? PremiumPurchaseScreenLayout::NO_DESCRIPTION : description);
}

void PremiumPurchaseUnsubScreenLayout::layoutSwitch(bool entering, bool)
{
    setVisibility(entering);
    if (entering && screen && unsubscribeButton)
        (void)screen->setFocus(unsubscribeButton);
}
