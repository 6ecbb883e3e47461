/*
 * Draws the subscriptions screen from one table that covers every display size, and turns a chosen
 * row into a switch to the unsubscribe screen. Each render copies the screen's text, then rebuilds
 * the rows if the list was emptied or a newer answer has come, and only then lets the base class
 * draw the table, whose conditions look at the request status and the row count. Rows carry no
 * package of their own: the callback finds it by position, so rows and the screen's items must
 * stay in the same order.
 */
#include "PremiumContentSubScreenLayout.h"

#include "Events.h"
#include "Guide.h"
#include "ListBox.h"
#include "ListBoxHandler.h"
#include "PremiumContentSubScreen.h"
#include "PremiumLayoutRows.h"
#include "TextBox.h"

#include <memory>

namespace {

using Rows = PremiumLayoutRows;

// How the list scrolls at each size: the centred, auto-scrolling sizes give its scroll area.
struct ListScroll {
    bool autoScroll;
    int top;
    int height;
    int rows;
};
// Top and height repeat the places of the "list" row in makeTable, so change both together. At
// 240x240, for example, the status text ends at 30 + 54 = 84, where the list starts, and the list
// ends at 84 + 88 = 172, inside the 188 high area.
constexpr auto listScroll = bySize<ListScroll>({true, 95, 155, 3}, {true, 84, 88, 2}, {true, 65, 100, 3},
                                               {false, 75, 155, 8});

EventHandler* listHandler(Screen&)
{
    return new ListBoxHandler();
}

bool listSetup(Control& control, LayoutEngine& layout)
{
    // The cast relies on this setup being attached only to a row of type CONTROL_LIST_BOX.
    auto& list = static_cast<ListBox&>(control);
    const ListScroll& scroll = listScroll[static_cast<size_t>(layout.getSize())];
    list.setVerticalSpace(0);
    list.setVerticalPadding(8);
    list.useMarquee(true, 5000);
    list.setMargins(5, 5, 0, 0);
    list.setHlTextColor(0, 0, 0);
    list.setViewableItems(scroll.rows);
    list.setAutoCenter(scroll.autoScroll);
    // Top and height are used only here, so the 320x320 values have no effect while its autoScroll
    // is false.
    if (scroll.autoScroll)
        list.setAutoScroll(true, scroll.top, scroll.height, IMAGE_ARROW_DOWN, IMAGE_ARROW_UP);
    return true;
}

bool statusSetup(Control& control, LayoutEngine&)
{
    static_cast<TextBox&>(control).setAutoAdjust(false, true);
    return true;
}

// True for every status but REQUEST_ANSWERED, so REQUEST_NONE counts as under way too; without a
// screen it is false.
bool underWay(const LayoutEngine& layout)
{
    const auto* screen = layout.screenAs<PremiumContentSubScreen>();
    return screen && screen->getRequestStatus() != PremiumContentSubScreen::REQUEST_ANSWERED;
}

bool listShown(const LayoutEngine& layout)
{
    const auto* list = layout.find<ListBox>("list");
    // An answer without subscriptions, or a failed request, leaves no rows, and then just the
    // status text is drawn.
    return !underWay(layout) && list && list->getItems() > 0;
}

LayoutTable makeTable()
{
    LayoutTable t;
    t.screen = "PremiumContentSubScreen";
    t.area = Rows::areas();
    t.background = LayoutRgb{0, 0, 0};
    t.rows = {
        Rows::titleBar({"PC Titlebar P", "PC Titlebar S", "PC Titlebar L", "PC Titlebar BS"}),
        Rows::footer({"PC Footer P", "PC Footer S", "PC Footer L", "PC Footer BS"}),
        // At 240x240 the status text takes three lines of the narrower width, the list (two rows) below it.
        {.key = "status",
         .type = CONTROL_TEXT_BOX,
         .at = Rows::places({"Subscriptions textBox P", 3, 33, 240, 50}, {"Subscriptions textBox S", 3, 30, 234, 54},
                            {"Subscriptions TextBox L", 3, 35, 320, 35}, {"Subscriptions textBox BS", 3, 35, 320, 35}),
         .style = {.font = {},
                   .textColor = LayoutRgb{255, 255, 255},
                   .background = std::nullopt,
                   .placement = std::pair{VERTICAL_CENTER, HORIZONTAL_CENTER},
                   .multiLine = true},
         .setup = statusSetup},
        {.key = "list",
         .type = CONTROL_LIST_BOX,
         .at = Rows::places({"Subscriptions P", 0, 95, 240, 155, IMAGE_MAIN_MENU_FOCUS_PORTRAIT},
                            {"Subscriptions S", 0, 84, 240, 88, IMAGE_MAIN_MENU_FOCUS_PORTRAIT},
                            {"Subscriptions L", 0, 65, 320, 100, IMAGE_MAIN_MENU_FOCUS_LANDSCAPE},
                            {"Subscriptions BS", 0, 75, 320, 155, IMAGE_MAIN_MENU_FOCUS_LANDSCAPE}),
         .handler = listHandler,
         .style = {.font = {"Verdana", 18, 1},
                   .textColor = LayoutRgb{255, 255, 255},
                   .background = std::nullopt,
                   .placement = std::pair{VERTICAL_CENTER, HORIZONTAL_CENTER}},
         .setup = listSetup},
        Rows::progressBar({"progressPortrait", "progressSquare", "progressLandscape", "progress BS"}),
    };
    // The two status entries have opposite conditions, so the text is drawn once per render:
    // before the progress bar while waiting, after the list once answered.
    t.draws = {{"title"},
               {"footer"},
               {.key = "status", .when = underWay},
               {.key = "progress", .positioned = true, .when = underWay},
               {.key = "list", .when = listShown},
               {.key = "status", .when = [](const LayoutEngine& l) { return !underWay(l); }}};
    return t;
}

} // namespace

const LayoutTable& PremiumContentSubScreenLayout::table()
{
    // Built on first use and shared by the layouts of all sizes; static, so the reference handed
    // to LayoutEngine stays valid for as long as a layout lives.
    static const LayoutTable t = makeTable();
    return t;
}

PremiumContentSubScreenLayout::PremiumContentSubScreenLayout(OrientationType size) : LayoutEngine(table(), size) {}

bool PremiumContentSubScreenLayout::create()
{
    // The base class makes the controls, so the lookups must follow it. A control that was not
    // found leaves a null pointer, which the methods below check for.
    bool made = LayoutEngine::create();
    listBox = find<ListBox>("list");
    statusText = find<TextBox>("status");
    return made;
}

int PremiumContentSubScreenLayout::render(plat::DeviceContext* hdc, unsigned long mask)
{
    auto* owner = screenAs<PremiumContentSubScreen>();
    if (!hdc || !owner)
        return -1;
    updateStatusText();
    // Two triggers are needed: the flag catches a list emptied by a layout switch though the
    // answer is the same, and the count catches a second answer arriving while rows are already
    // shown.
    if (owner->getRequestStatus() == PremiumContentSubScreen::REQUEST_ANSWERED &&
        (!fListFilled || filledAnswer != owner->getAnswerCount())) {
        // Old rows go first, since updateSubscriptionInfo only appends; without this a second
        // answer would add its rows below those of the first.
        emptyList();
        (void)updateSubscriptionInfo();
        fListFilled = true;
        filledAnswer = owner->getAnswerCount();
    }
    return LayoutEngine::render(hdc, mask);
}

void PremiumContentSubScreenLayout::layoutSwitch(bool entering, bool screenLeft)
{
    // A layout that is merely replaced while the screen stays keeps its rows for now; they are
    // emptied when it becomes current again, and the next render refills them from the screen's
    // items.
    if (entering || screenLeft)
        emptyList();
}

void PremiumContentSubScreenLayout::emptyList()
{
    if (listBox)
        listBox->deleteAllItems();
    // Cleared together with the rows, otherwise render would take the empty list as already filled
    // for this answer.
    fListFilled = false;
}

void PremiumContentSubScreenLayout::updateStatusText()
{
    auto* owner = screenAs<PremiumContentSubScreen>();
    if (owner && statusText)
        statusText->setText(owner->getScreenText());
}

int PremiumContentSubScreenLayout::updateSubscriptionInfo()
{
    auto* owner = screenAs<PremiumContentSubScreen>();
    if (!owner || !listBox)
        return 0;
    int added = 0;
    // Adds in item order because onSubscriptionItemSelected uses a row's position as the index
    // into the same items.
    for (const SubscriptionItem* item : owner->getSubscriptionItems())
        added += listBox->addItem(item->displayName, onSubscriptionItemSelected, this) ? 1 : 0;
    return added;
}

void PremiumContentSubScreenLayout::onSubscriptionItemSelected(void* data)
{
    auto* layout = static_cast<PremiumContentSubScreenLayout*>(data);
    auto* owner = layout ? layout->screenAs<PremiumContentSubScreen>() : nullptr;
    if (!owner || !layout->listBox || !layout->listBox->getCurrentItem())
        return;
    // The row's own item, by its place in the list: two packages may share a display name.
    const auto items = owner->getSubscriptionItems();
    // The highlight index counts from the top index: top 2 and highlight 1 give item 3, the fourth
    // one.
    const auto row = static_cast<size_t>(layout->listBox->getTopIndex() + layout->listBox->getHighlightIndex());
    // The items may have been replaced by a new answer, or cleared, since the rows were made, so
    // the position can lie past their end.
    if (row >= items.size())
        return;
    // The guide is asked again because the screen's item has an empty description; for a package
    // the guide does not know, the row does nothing.
    const ChannelPackageMap* package = Guide::getChannelPackageMap(items[row]->packageName);
    if (!package)
        return;
    // A separate copy is needed, as this screen deletes its own items when it is left. If the
    // event cannot be posted, the unique_ptr still owns the copy and deletes it.
    auto chosen = std::make_unique<SubscriptionItem>(package->packageName, package->displayName, package->description);
    // The unsubscribe screen owns the item once the switch is posted.
    if (Events::postEvent(EVENT_SET_SCREEN, static_cast<int>(SCREEN_PREMIUM_PURCHASE_UNSUB), chosen.get()))
        (void)chosen.release();
}
