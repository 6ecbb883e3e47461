/*
 * Composes the help text for the device and starts the welcome clip. The text is built once in
 * create() and kept in the screen, from where the layouts fetch it, so a property that changes
 * later does not show in it. The clip's operation is static and uses no screen state, which lets
 * it run without a help screen.
 */
#include "HelpScreen.h"

#include "ChannelInfo.h"
#include "Events.h"
#include "Guide.h"
#include "HelpScreenLayouts.h"
#include "ImageManager.h"
#include "PropertyManager.h"
#include "SoftkeyMenu.h"
#include "Utils.h"

#include <memory>

namespace {

constexpr const char* watchOnVogu =
    "WATCH TV ON YOUR PHONE\nScroll up/down using the navigation keys to see channel options, scroll right to see "
    "what's coming up. Select the channel or clip by pressing the enter key to begin viewing. Video quality and "
    "buffering will vary depending on network coverage.\n\nWhile watching video, press the up/down navigation keys "
    "to browse channel options without interrupting your viewing.  Purchase new channels by selecting channels "
    "shaded in blue.";
constexpr const char* watch =
    "WATCH TV ON YOUR PHONE\nScroll up/down for channel options, scroll right to see what's coming up.  Type in a "
    "channel number to jump directly to a channel.  Select the channel or clip to begin viewing.  Video quality and "
    "buffering will vary depending on network coverage.  Purchase new channels by selecting channels shaded in "
    "blue.";
constexpr const char* fullScreenHelp =
    "FULL SCREEN\nWhile watching video, select \"Full Screen\" from the Options menu. Please wait a few moments for "
    "the channel to tune in when switching into and out of full screen mode.  To exit full screen mode, tap the "
    "screen or hit any button.";
constexpr const char* volume =
    "VOLUME CONTROL\nAdjust the volume by using the left/right keys.  Select \"Mute\"/\"Unmute\" from the Options "
    "menu to toggle sound.";
constexpr int welcomeIcon = 8;

// One menu serves all help screens: it is built on the first call and lives until the program
// ends.
const SoftkeyMenu& menu()
{
    static const SoftkeyMenu m{"Done",
                               "Options",
                               {{"Shortcuts", SoftkeyItem::posts, 1, EVENT_SET_SCREEN, SCREEN_MAIN_MENU},
                                {"Subscriptions", SoftkeyItem::posts, 1, EVENT_SET_SCREEN, SCREEN_PREMIUM_CONTENT_SUB},
                                {"Settings", SoftkeyItem::posts, 1, EVENT_SET_SCREEN, SCREEN_SETTINGS},
                                {"Exit", SoftkeyItem::posts, 1, EVENT_EXIT},
                                {"Done", SoftkeyItem::posts, 0, EVENT_BACK}}};
    return m;
}

} // namespace

HelpScreen::HelpScreen() : Screen("HelpScreen") {}

bool HelpScreen::create()
{
    (void)menu().makeFor(*this);
    // Until this has run the help text is empty, and a layout that fetched it earlier would show
    // nothing.
    composeHelpText();
    return true;
}

// Gathers the device's facts and leaves the wording to the static overload, which depends on its
// arguments alone.
void HelpScreen::composeHelpText()
{
    helpText = composeHelpText(Utils::getDeviceName(), Utils::doesFullscreen(), PropertyManager::getProperty("RELEASEID"),
                               PropertyManager::getProperty("CID"));
}

std::string HelpScreen::composeHelpText(const std::string& deviceName, bool fullScreen, const std::string& releaseId,
                                        const std::string& customerId)
{
    // A std::string and not a literal, because the paragraphs are plain character pointers and two
    // of those cannot be joined with +.
    const std::string paragraphEnd = "\n\n";
    // The device name must match exactly, case included; any other name gets the general text.
    std::string text = (deviceName == "VOGU100" ? watchOnVogu : watch) + paragraphEnd;
    if (fullScreen)
        text += fullScreenHelp + paragraphEnd;
    // With full screen off, release "1.2" and customer "77", the text is the watch paragraph, the
    // volume paragraph, "Release ID: 1.2" and "Customer ID: 77", each followed by an empty line,
    // the last one too. An empty id leaves just its label.
    text += volume + paragraphEnd;
    text += "Release ID: " + releaseId + paragraphEnd;
    text += "Customer ID: " + customerId + paragraphEnd;
    return text;
}

void HelpScreen::handleWelcomeMovie(void*)
{
    // The result is ignored on purpose: when no address is known the string stays as the guide
    // leaves it, and the switch goes ahead.
    std::string url;
    (void)Guide::getWelcomeUrl(url, nullptr);
    // Held by a unique_ptr so that the record is deleted on return if the switch cannot be posted.
    auto clip = std::make_unique<ChannelInfo>();
    clip->name = "Welcome Movie";
    clip->description = "Zorvetta Welcome Movie";
    clip->url = url;
    clip->icon = ImageManager::getIcon(welcomeIcon);
    clip->number = -1;
    clip->fVod = true;
    clip->channelId = 0;
    // The streaming screen owns the record from the moment the switch is on its way.
    if (Events::postEvent(EVENT_SET_SCREEN, static_cast<int>(SCREEN_STREAMING), clip.get()))
        (void)clip.release();
}

Layout* HelpScreen::createLayout(OrientationType orientation)
{
    // The classes stand in the same order as the entries of the bySize lists: portrait, square,
    // landscape, square 320.
    return makeLayoutFor<HelpScreen240x320Layout, HelpScreen240x240Layout, HelpScreen320x240Layout,
                         HelpScreen320x320Layout>(orientation);
}
