/*
 * Keeps the main menu's bookmark rows in step with the list that Guide supplies. That list comes
 * either straight from the call in create or later through the static OnGetMenuItems, which finds
 * its screen through the shared instance pointer. Both paths only store the pointer and raise
 * fRefill; the rows are built when populateMainMenuListBox is next called, and that lowers the
 * flag again.
 */
#include "MainMenuScreen.h"

#include "Bookmark.h"
#include "Events.h"
#include "Guide.h"
#include "ListBox.h"
#include "Logging.h"
#include "MainMenuScreenLayout.h"
#include "SoftkeyMenu.h"

MainMenuScreen* MainMenuScreen::instance = nullptr;

namespace {

const SoftkeyMenu& menu()
{
    static const SoftkeyMenu m{"",
                               "Options",
                               {{"Subscriptions", SoftkeyItem::posts, 1, EVENT_SET_SCREEN, SCREEN_PREMIUM_CONTENT_SUB},
                                {"Settings", SoftkeyItem::posts, 1, EVENT_SET_SCREEN, SCREEN_SETTINGS},
                                {"Help", SoftkeyItem::posts, 1, EVENT_SET_SCREEN, SCREEN_HELP},
                                {"Exit", SoftkeyItem::posts, 1, EVENT_EXIT}}};
    return m;
}

} // namespace

MainMenuScreen::MainMenuScreen() : Screen("MainMenuScreen")
{
    // The first screen built keeps the slot; a second one alive at the same time leaves it alone,
    // and the destructor clears it only for its holder.
    if (!instance)
        instance = this;
}

MainMenuScreen::~MainMenuScreen()
{
    if (instance == this)
        instance = nullptr;
}

bool MainMenuScreen::create()
{
    bookmarks = Guide::getMenuItems(OnGetMenuItems);
    // Null here leaves the flags as they are, and the list is then taken from OnGetMenuItems.
    if (bookmarks) {
        fRefill = true;
        fHasItems = !bookmarks->empty();
    }
    (void)Guide::getLineup(0, -1);
    (void)menu().makeFor(*this);
    return true;
}

void MainMenuScreen::screenSwitch(bool entering, long)
{
    if (entering)
        Logging::logMsoTVAppShowScreen("Main Menu", "");
}

void MainMenuScreen::OnGetMenuItems(std::vector<Bookmark*>* items)
{
    // An answer that comes after the screen was destroyed ends here.
    if (!instance)
        return;
    instance->bookmarks = items;
    instance->fRefill = true;
    // A null list and an empty one both count as having no items.
    instance->fHasItems = items && !items->empty();
    (void)Events::postEvent(EVENT_RENDER, -1);
}

void MainMenuScreen::populateMainMenuListBox(ListBox* listBox)
{
    if (!instance || !listBox)
        return;
    // Each filling starts from nothing, so repeated calls do not double the rows.
    listBox->deleteAllItems();
    // A copy, so that the guide may replace its list meanwhile.
    std::vector<Bookmark> rows;
    if (instance->bookmarks)
        for (const Bookmark* b : *instance->bookmarks)
            if (b)
                rows.push_back(*b);
    for (const Bookmark& b : rows) {
        (void)listBox->addItem(b.name, LISTBOX_GUIDE_JUMP, b.lineupId, b.channelId);
        Logging::logMsoTVAppShowScreen("Guide", "[bookmark=" + b.name + "]");
    }
    instance->fRefill = false;
}

Layout* MainMenuScreen::createLayout(OrientationType orientation)
{
    return makeLayoutFor<MainMenuScreen240x320Layout, MainMenuScreen240x240Layout, MainMenuScreen320x240Layout,
                         MainMenuScreen320x320Layout>(orientation);
}
