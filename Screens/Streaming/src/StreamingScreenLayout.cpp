/*
 * Builds and drives the video screen for four display sizes from one table of controls plus a set
 * of size rules for what the table cannot say. A render pulls the channel and mute state from the
 * screen, draws the player, draws the zone over it and last hands the player the stream address.
 * Volume changes go the other way: they alter the player, then clear the mute flag on the screen,
 * which the next render reads back. The stream address is kept between calls, so a paused stream
 * can be restarted from it.
 */
#include "StreamingScreenLayout.h"

#include "ActivityZone.h"
#include "ActivityZoneHandler.h"
#include "ChannelInfo.h"
#include "Guide.h"
#include "GuideView.h"
#include "GuideViewHandler.h"
#include "GuideViewSettings.h"
#include "Player.h"
#include "PlayerHandler.h"
#include "PropertyManager.h"
#include "StreamingAddress.h"
#include "StreamingScreen.h"
#include "StreamingScreenLayoutHandler.h"

#include <array>

namespace {

// Where a control is drawn at a size: at a given point, or where it was made.
struct Spot {
    // When true, x and y are ignored and the control is drawn where the table placed it; {true} is
    // therefore a complete entry.
    bool ownPlace = false;
    int x = 0;
    int y = 0;
};

// What differs between the sizes beyond the table's rows.
struct SizeRules {
    Spot player;
    Spot zone;
    // Full screen has places of its own because the area grows: on 320x240 the player moves from y
    // -26, which centres 240 lines in an area of 188 ((188 - 240) / 2), to 0, and the zone moves
    // from 98 down to 150.
    Spot playerFullscreen;
    Spot zoneFullscreen;
    // Shows the prompt and closes the mini guide on a new stream.
    bool mirrorsScreen = false;
    // Shows the zone when made current (else hides it, keeping it visible).
    bool showsZone = false;
    // Hides the zone, making it invisible, when another size takes over.
    bool hidesZoneWhenLeft = false;
    const char* prompt = "";
};

constexpr const char* portraitPrompt = "Are you still there? Press the CENTER SELECT key to continue watching.";
// 25 spaces, the question, 37 spaces, the instruction: the two lines of the wide zone's message.
constexpr const char* widePrompt = "                         Are you still there?"
                                   "                                     "
                                   "Press the CENTER SELECT key to continue watching.";

// The 320x240 player window is drawn at (-40, -30) on 240x320, centring it on the 240x180 area
// at the top of the layout: the video keeps the size of the first player made.
const std::array<SizeRules, layoutSizes> sizeRules = bySize<SizeRules>(
    {{false, -40, -30}, {false, 0, 179}, {false, -40, -30}, {false, 0, 179}, true, true, true, portraitPrompt},
    {{true}, {true}, {true}, {true}, false, false, false, ""},
    {{false, 0, -26}, {false, 0, 98}, {false, 0, 0}, {false, 0, 150}, true, true, true, widePrompt},
    {{false, 0, 5}, {false, 0, 163}, {false, 0, 5}, {false, 0, 163}, true, true, false, widePrompt});

const SizeRules& rulesOf(OrientationType size)
{
    // The orientation's value is the index and is not range-checked, so it must be one of the four
    // layout sizes.
    return sizeRules[static_cast<size_t>(size)];
}

// The mini guide's set-up at the sizes that have one; the parts a mini view does not draw
// (header, breadcrumb, description) stay empty.
const GuideViewSettings portraitGuide{
    .columns = 2, .rows = 3, .grid = {57, 0, 172, 26}, .channelWidth = 18, .icon = {31, 21},
    .iconOffsets = {20, 23, 26, -1, -1, -1},
    .frame = {IMAGE_FRAME_LEFT_MINI, IMAGE_FRAME_LEFT_MINI_ALPHA, IMAGE_FRAME_RIGHT_MINI, IMAGE_FRAME_RIGHT_MINI_ALPHA,
              IMAGE_FRAME_TOP, IMAGE_FRAME_TOP_ALPHA, IMAGE_FRAME_BOTTOM_MINI, IMAGE_FRAME_BOTTOM_MINI_ALPHA},
    .leftArrow = {0, 78, 120, 10}, .rightArrow = {120, 78, 120, 10}, .upArrow = {229, 0, 11, 38},
    .downArrow = {229, 38, 11, 38}};

// Serves both sizes that are 320 wide.
const GuideViewSettings wideGuide{
    .columns = 3, .rows = 3, .grid = {59, 0, 252, 26}, .channelWidth = 18, .icon = {33, 21},
    .iconOffsets = {19, 22, 25, -1, -1, -1},
    .frame = {IMAGE_FRAME_LEFT_MINI_LAND, IMAGE_FRAME_LEFT_MINI_ALPHA_LAND, IMAGE_FRAME_RIGHT_MINI_LAND,
              IMAGE_FRAME_RIGHT_MINI_ALPHA_LAND, IMAGE_FRAME_TOP_LAND, IMAGE_FRAME_TOP_ALPHA_LAND,
              IMAGE_FRAME_BOTTOM_MINI_LAND, IMAGE_FRAME_BOTTOM_MINI_ALPHA_LAND},
    .leftArrow = {0, 78, 160, 11}, .rightArrow = {160, 78, 160, 11}, .upArrow = {309, 0, 11, 49},
    .downArrow = {309, 38, 11, 49}};

constexpr long miniGuideTimeoutMs = 5000;
constexpr int descriptionOffset = 60;

// Runs once the view exists; false when the control is not a guide view or the settings cannot be
// applied. Any size but portrait gets the wide settings, which is enough because 240x240 has no
// mini guide.
bool setUpMiniGuide(Control& control, LayoutEngine& layout)
{
    auto* view = dynamic_cast<GuideView*>(&control);
    if (!view)
        return false;
    view->setMini(true);
    view->setVisibility(false); // closed, and deaf to keys, until its zone opens it
    return (layout.getSize() == ORIENTATION_PORTRAIT ? portraitGuide : wideGuide).applyTo(*view);
}

// The 240x240 zone has no handler, no mini guide and keeps its default style.
bool setUpZone(Control& control, LayoutEngine& layout)
{
    auto* zone = dynamic_cast<ActivityZone*>(&control);
    if (!zone)
        return false;
    // Stands before the early return because this offset applies at every size, 240x240 included.
    zone->setChannelDescOffset(descriptionOffset);
    if (layout.getSize() == ORIENTATION_SQUARE)
        return true;
    auto* handler = new ActivityZoneHandler();
    handler->control = zone;
    if (!zone->setEventHandler(handler))
        return false;
    // Portrait has room for the zone below the 180-line picture (it starts at 179), so it stays;
    // at the wide sizes it lies over the video and hides itself.
    zone->setStyle(layout.getSize() == ORIENTATION_PORTRAIT ? ActivityZone::ACTIVE_ALWAYS
                                                            : ActivityZone::ACTIVE_AUTO_HIDE);
    // Found by its key, which is why the mini guide's row comes before the zone's in the table.
    zone->setGuideView(layout.find<GuideView>("miniGuide"));
    zone->setMiniguideTimeout(miniGuideTimeoutMs);
    return true;
}

Control* makePlayer(const LayoutPlace& place, LayoutEngine& layout, EventHandler* handler)
{
    return Player::createPlayer(place.name, place.x, place.y, place.width, place.height, layout.container, handler);
}

EventHandler* layoutHandler(Screen&)
{
    // A new handler for each call: a handler points at one control, so layouts cannot share one.
    return new StreamingScreenLayoutHandler();
}

EventHandler* miniGuideHandler(Screen&)
{
    return new GuideViewHandler();
}

EventHandler* playerHandler(Screen&)
{
    return new PlayerHandler();
}

LayoutTable makeTable()
{
    LayoutTable t;
    t.screen = "StreamingScreen";
    // The height 250 occurs at 320x320 alone, and formatURL recognises that size by it; changing
    // it here means changing it there.
    t.area = bySize<plat::Size>({240, 268}, {240, 188}, {320, 188}, {320, 250});
    t.background = LayoutRgb{0, 0, 0};
    t.layoutHandler = layoutHandler;
    t.rows = {
        {.key = "miniGuide",
         .type = CONTROL_GUIDE_VIEW,
         .at = bySize<LayoutPlace>({"guideViewPortraitMini", 0, 0, 240, 88}, {},
                                   {"guideViewLanscapeMini L", 0, 0, 320, 88},
                                   {"guideViewLanscapeMini BS", 0, 0, 320, 88}),
         .handler = miniGuideHandler,
         .setup = setUpMiniGuide},
        {.key = "zone",
         .type = CONTROL_ACTIVITY_ZONE,
         .at = bySize<LayoutPlace>({"Activity Zone P", 0, 179, 240, 90}, {"Activity Zone S", 0, 98, 240, 90},
                                   {"Activity Zone L", 0, 98, 320, 88}, {"Activity Zone BS", 0, 163, 320, 88}),
         .setup = setUpZone},
        {.key = "player",
         .type = CONTROL_PLAYER,
         .at = bySize<LayoutPlace>({"WMP240x180_P", 0, 0, 320, 240}, {"WMP240x180_S", 0, 0, 240, 180},
                                   {"WMP240x180_L", 0, 0, 320, 240}, {"WMP320x240_BS", 0, 5, 320, 240}),
         .handler = playerHandler,
         .make = makePlayer},
    };
    // The mini guide is drawn by its zone; the player and the zone are drawn at the places of
    // the size rules above.
    t.draws = {{"player"}, {"zone"}};
    return t;
}

} // namespace

const LayoutTable& StreamingScreenLayout::table()
{
    // Built on first use and shared by all the sizes; each layout picks its own column by
    // orientation.
    static const LayoutTable t = makeTable();
    return t;
}

StreamingScreenLayout::StreamingScreenLayout(OrientationType size) : LayoutEngine(table(), size) {}

bool StreamingScreenLayout::create()
{
    // The player is the last row: the layout is made exactly when it was.
    LayoutEngine::create();
    // Either pointer can be null after a failed creation, so the methods below test them before
    // use.
    activityZone = find<ActivityZone>("zone");
    player = find<Player>("player");
    return player != nullptr;
}

GuideView* StreamingScreenLayout::getMiniGuide() const
{
    // Null at 240x240, where the table gives the mini guide no place.
    return find<GuideView>("miniGuide");
}

const char* StreamingScreenLayout::promptText() const
{
    return rulesOf(getSize()).prompt;
}

// The order matters: the channel is read first because it sets the address played at the end, the
// mute flag is applied before the player can start, and the zone is drawn after the player so that
// it lies on top.
int StreamingScreenLayout::render(plat::DeviceContext* hdc, unsigned long mask)
{
    auto* owner = screenAs<StreamingScreen>();
    if (!hdc || !container || !owner)
        return -1;
    const SizeRules& rules = rulesOf(getSize());
    const bool fullscreen = owner->isFullscreen();
    // Draws a control by its table key, at the given spot or at its own place. The delay is passed
    // through, so the player's result goes into the drawing of the zone, whose result is returned.
    auto draw = [&](const char* key, const Spot& spot, int delay) {
        const std::string name = nameOf(key);
        return spot.ownPlace ? container->renderControl(name, hdc, mask, delay)
                             : container->renderControl(name, spot.x, spot.y, hdc, mask, delay);
    };
    getChannelInfo();
    setPlayerMuteState(); // at every size: "Mute" silences the 240x240 player too
    int delay = draw("player", fullscreen ? rules.playerFullscreen : rules.player, 0);
    if (delay < 0)
        return -1;
    if (rules.mirrorsScreen && activityZone) {
        // The text is written only while the prompt shows, whereas the background flag is set on
        // each render and so falls back once the prompt is gone.
        if (owner->isPromptShown())
            activityZone->setZoneText(rules.prompt);
        activityZone->setNoLogoBackground(owner->isPromptShown());
    }
    delay = draw("zone", fullscreen ? rules.zoneFullscreen : rules.zone, delay);
    if (delay < 0)
        return -1;
    // play comes before the size rule in this condition, so the player gets the address at 240x240
    // too. It answers true only for a newly started stream; repeated renders of the same stream
    // therefore leave an open mini guide alone.
    if (player && player->play(streamUrl) && rules.mirrorsScreen && activityZone)
        activityZone->setMiniguideActive(false);
    return delay;
}

// Three cases: this size becomes current, another size takes over while the screen stays, or the
// screen itself is left. Only the last one stops the player, so a turn of the display does not
// stop the stream here.
void StreamingScreenLayout::layoutSwitch(bool entering, bool screenLeft)
{
    const SizeRules& rules = rulesOf(getSize());
    if (entering) {
        getChannelInfo();
        if (!activityZone)
            return;
        if (rules.showsZone) {
            // The background flag is reset as well, since an earlier prompt may have left it set.
            activityZone->show();
            activityZone->markCurrent();
            activityZone->setNoLogoBackground(false);
        } else {
            activityZone->hide(false);
            activityZone->markCurrent();
        }
        return;
    }
    if (!screenLeft) {
        // Holds for 240x320 and 320x240, the two sizes a turning display switches between; the
        // square ones leave their zone as it is.
        if (rules.hidesZoneWhenLeft && activityZone)
            activityZone->hide(true);
        return;
    }
    if (player) {
        player->stop();
        player->show(false);
    }
    if (rules.mirrorsScreen && activityZone) {
        activityZone->hide(false);
        activityZone->setNoLogoBackground(false);
    }
}

// Called on entry and again on each render, so a channel change shows up at the next drawing. When
// there is no channel to read, the zone and the address keep their last values.
void StreamingScreenLayout::getChannelInfo()
{
    auto* owner = screenAs<StreamingScreen>();
    if (!owner || !owner->isChannelInfoFinalized())
        return;
    // A record handed to the screen wins over the guide's channel; that is how a clip plays
    // without being in the guide's place.
    const ChannelInfo* channel = owner->getStaticChannelInfo();
    if (!channel)
        channel = Guide::getCurrentChannel(false);
    if (!channel)
        return;
    if (activityZone) {
        activityZone->setChannelNum(channel->number);
        activityZone->setChannelIcon(channel->icon);
        activityZone->setChannelDesc(channel->name);
    }
    if (channel->fVod) {
        // A clip's URL is used exactly as it stands, with neither a size nor a vid parameter. The
        // mini guide is closed at each read, so it does not stay open over a clip.
        streamUrl = channel->url;
        if (activityZone)
            activityZone->setMiniguideActive(false);
        return;
    }
    streamUrl = formatURL(channel->url);
}

std::string StreamingScreenLayout::formatURL(const std::string& url) const
{
    auto* owner = screenAs<StreamingScreen>();
    // A windowed 240x320 or 320x240 asks for the small stream and the same display in full screen
    // for the large one; 320x320 gets the large one in both.
    const bool large = (owner && owner->isFullscreen()) || getHeight() == 250;
    return StreamingAddress::formatURL(url, large, PropertyManager::getProperty("VID"));
}

void StreamingScreenLayout::increaseVolume()
{
    // At 100 nothing happens at all, so a muted player at full volume stays muted on this key.
    if (!player || player->getVolume() == 100)
        return;
    player->increaseVolume();
    // Goes through the screen and not straight to the player, so that the soft-key label changes
    // along with the flag.
    setScreenMuteState(false);
}

void StreamingScreenLayout::reduceVolume()
{
    if (!player || player->getVolume() == 0)
        return;
    player->decreaseVolume();
    setScreenMuteState(false);
}

void StreamingScreenLayout::pausePlay()
{
    if (player)
        player->stop();
}

// Uses the address from the last channel read and does not read the channel again. Progress goes
// to 0 before play, so a value reported by the new start is not overwritten.
void StreamingScreenLayout::resumePlay()
{
    if (!activityZone || !player)
        return;
    activityZone->setProgress(0);
    player->play(streamUrl);
}

// The screen's flag is the one that counts: the player's own mute state is overwritten from it on
// each render.
void StreamingScreenLayout::setPlayerMuteState()
{
    auto* owner = screenAs<StreamingScreen>();
    if (owner && player)
        player->muteVolume(owner->isMuted());
}

void StreamingScreenLayout::setScreenMuteState(bool muted)
{
    if (auto* owner = screenAs<StreamingScreen>())
        owner->setMuted(muted);
}

bool StreamingScreenLayout::isActivityZoneActive() const
{
    return activityZone && activityZone->getActivityZoneActive();
}

bool StreamingScreenLayout::isBuffering() const
{
    // An open mini guide hides the loading progress, so the stream does not count as buffering
    // then.
    return activityZone && activityZone->getProgressActive() && !activityZone->getMiniguideActive();
}

void StreamingScreenLayout::closeActivityZone()
{
    // The test also covers a missing zone, which is why the pointer can be used without another
    // check.
    if (isActivityZoneActive())
        activityZone->setMiniguideActive(false);
}
