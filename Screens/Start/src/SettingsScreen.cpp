/*
 * Holds the two settings while they are edited and writes them to PropertyManager only on Done.
 * Entering the screen loads the flags afresh, so edits left by Cancel are dropped at the next
 * visit. The full-screen choice also lives in the static savedFullScreen, read from its property
 * at construction and updated by Done.
 */
#include "SettingsScreen.h"

#include "Events.h"
#include "PropertyManager.h"
#include "SettingsScreenLayout.h"
#include "SoftkeyMenu.h"

bool SettingsScreen::savedFullScreen = false;

namespace {

const SoftkeyMenu& menu()
{
    // Done has to store before it leaves, so it calls onDone, which posts EVENT_BACK itself;
    // Cancel posts that event directly.
    static const SoftkeyMenu m{"Done", "Cancel",
                               {{"Done", SoftkeyItem::callsBack, 0, EVENT_NONE, 0, SettingsScreen::onDone},
                                {"Cancel", SoftkeyItem::posts, 1, EVENT_BACK}}};
    return m;
}

} // namespace

SettingsScreen::SettingsScreen() : Screen("SettingsScreen")
{
    savedFullScreen = fullScreenModeByDefault();
}

bool SettingsScreen::fullScreenModeByDefault()
{
    std::string value = PropertyManager::getProperty("FullScreenModeByDefault");
    // A missing property reads as off, and so does "0"; other text such as "1" or "yes" reads as
    // on. The background setting is stricter: only "1" turns it on.
    return !value.empty() && value != "0";
}

bool SettingsScreen::create()
{
    (void)menu().makeFor(*this);
    return true;
}

void SettingsScreen::screenSwitch(bool entering, long)
{
    if (!entering)
        return;
    getRegistryCheckedStates();
    // Taken from the saved copy, since getRegistryCheckedStates reads the background setting
    // alone.
    fFullScreen = savedFullScreen;
}

void SettingsScreen::getRegistryCheckedStates()
{
    fBackground = PropertyManager::getProperty("AllowStreamingInBackground") == "1";
}

void SettingsScreen::setRegistryCheckedStates()
{
    savedFullScreen = fFullScreen;
    // Stored at once, like the background choice, so that neither a crash nor this run's readers
    // miss it.
    (void)PropertyManager::setProperty("FullScreenModeByDefault", savedFullScreen ? "1" : "0");
    (void)PropertyManager::setProperty("AllowStreamingInBackground", fBackground ? "1" : "0");
}

void SettingsScreen::onDone(void* data)
{
    // With null data nothing is stored, but the screen is still left.
    if (auto* screen = static_cast<SettingsScreen*>(data))
        screen->setRegistryCheckedStates();
    (void)Events::postEvent(EVENT_BACK, -1);
}

Layout* SettingsScreen::createLayout(OrientationType orientation)
{
    return makeLayoutFor<SettingsScreen240x320Layout, SettingsScreen240x240Layout, SettingsScreen320x240Layout,
                         SettingsScreen320x320Layout>(orientation);
}
