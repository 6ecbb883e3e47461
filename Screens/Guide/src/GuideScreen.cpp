/*
 * Supplies the guide screen's soft keys from one constant menu and picks its layout class by
 * orientation. The menu items post events, so choosing one reaches the rest of the program through
 * the event queue.
 */
#include "GuideScreen.h"

#include "GuideScreenLayouts.h"
#include "SoftkeyMenu.h"

namespace {

const SoftkeyMenu& menu()
{
    // Built on the first call and then shared by every guide screen. The third value picks the
    // key: 0 puts "Back" on the left, 1 the others on the right.
    static const SoftkeyMenu m{"Back",
                               "Options",
                               {{"Shortcuts", SoftkeyItem::posts, 1, EVENT_SET_SCREEN, SCREEN_MAIN_MENU},
                                {"Subscriptions", SoftkeyItem::posts, 1, EVENT_SET_SCREEN, SCREEN_PREMIUM_CONTENT_SUB},
                                {"Settings", SoftkeyItem::posts, 1, EVENT_SET_SCREEN, SCREEN_SETTINGS},
                                {"Help", SoftkeyItem::posts, 1, EVENT_SET_SCREEN, SCREEN_HELP},
                                {"Exit", SoftkeyItem::posts, 1, EVENT_EXIT},
                                {"Back", SoftkeyItem::posts, 0, EVENT_GUIDE_BACK}}};
    return m;
}

} // namespace

GuideScreen::GuideScreen() : Screen("GuideScreen") {}

bool GuideScreen::create()
{
    (void)menu().makeFor(*this);
    return true;
}

Layout* GuideScreen::createLayout(OrientationType orientation)
{
    return makeLayoutFor<GuideScreen240x320Layout, GuideScreen240x240Layout, GuideScreen320x240Layout,
                         GuideScreen320x320Layout>(orientation);
}
