#include "PremiumPurchaseConfirmScreenLayout.h"

#include "Image.h"
#include "PremiumLayoutRows.h"
#include "PremiumPurchaseConfirmScreen.h"
#include "Scrollable.h"
#include "TextBox.h"

namespace {

LayoutTable makeTable()
{
    using Rows = PremiumLayoutRows;
    LayoutTable t;
    t.screen = "PremiumPurchaseConfirmScreen";
    t.area = Rows::areas(false);
    t.background = LayoutRgb{0, 0, 0};
    t.rows = {
        Rows::titleBar({"PPC Titlebar P", nullptr, "PPC Titlebar L", "PPC Titlebar BS"}),
        Rows::footer({"PPC Footer P", nullptr, "PPC Footer L", "PPC Footer BS"}),
        Rows::text("text", {"Confirmation Text P", nullptr, "Confirmation Text L", "Confirmation Text BS"}, ""),
        Rows::scroller("scroller", {"Scrollable P", nullptr, "Scrollable L", "Scrollable BS"}, "text"),
    };
    t.draws = {{"title"}, {"text"}, {"scroller"}, {"footer"}};
    return t;
}

} // namespace

const LayoutTable& PremiumPurchaseConfirmScreenLayout::table()
{
    static const LayoutTable t = makeTable();
    return t;
}

PremiumPurchaseConfirmScreenLayout::PremiumPurchaseConfirmScreenLayout(OrientationType size)
    : LayoutEngine(table(), size)
{
}

bool PremiumPurchaseConfirmScreenLayout::create()
{
    bool made = LayoutEngine::create();
    titleBar = find<Image>("title");
    footer = find<Image>("footer");
    confirmationText = find<TextBox>("text");
    scrollable = find<Scrollable>("scroller");
    return made;
}

int PremiumPurchaseConfirmScreenLayout::render(plat::DeviceContext* hdc, unsigned long mask)
{
    auto* owner = screenAs<PremiumPurchaseConfirmScreen>();
    if (!hdc || !owner)
        return -1;
    if (confirmationText)
        confirmationText->setText(owner->getConfirmationText());
    return LayoutEngine::render(hdc, mask);
}
