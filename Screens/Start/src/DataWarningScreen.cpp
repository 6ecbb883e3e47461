/*
 * Carries the consent choice between the stored setting and the layout's check box. Entering reads
 * the setting into the flag, the layout updates the flag while the screen is shown, and "Continue"
 * writes it back before it posts the switch to the splash screen.
 */
#include "DataWarningScreen.h"

#include "DataWarningScreenLayout.h"
#include "Events.h"
#include "PropertyManager.h"
#include "SoftkeyMenu.h"

namespace {

const SoftkeyMenu& menu()
{
    static const SoftkeyMenu m{"Exit", "Continue",
                               {{"Exit", SoftkeyItem::posts, 0, EVENT_EXIT},
                                {"Continue", SoftkeyItem::callsBack, 1, EVENT_NONE, 0, DataWarningScreen::onContinue}}};
    return m;
}

} // namespace

DataWarningScreen::DataWarningScreen() : Screen("DataWarningScreen") {}

bool DataWarningScreen::create()
{
    (void)menu().makeFor(*this);
    return true;
}

void DataWarningScreen::screenSwitch(bool entering, long)
{
    if (entering)
        getRegistryCheckedStates();
}

void DataWarningScreen::getRegistryCheckedStates()
{
    // Anything but exactly "1" counts as no choice made, an empty value too, so the box then
    // starts unchecked.
    fNoWarning = PropertyManager::getProperty("NoDataWarningAtStartup") == "1";
}

void DataWarningScreen::setRegistryCheckedStates()
{
    (void)PropertyManager::setProperty("NoDataWarningAtStartup", fNoWarning ? "1" : "0");
}

void DataWarningScreen::onContinue(void* data)
{
    // Without a screen there is no flag to store, but the switch is still posted.
    if (auto* screen = static_cast<DataWarningScreen*>(data))
        screen->setRegistryCheckedStates();
    (void)Events::postEvent(EVENT_SET_SCREEN, static_cast<int>(SCREEN_SPLASH));
}

Layout* DataWarningScreen::createLayout(OrientationType orientation)
{
    return makeLayoutFor<DataWarningScreen240x320Layout, DataWarningScreen240x240Layout, DataWarningScreen320x240Layout,
                         DataWarningScreen320x320Layout>(orientation);
}
