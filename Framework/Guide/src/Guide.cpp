#include "Guide.h"

#include "Events.h"
#include "ImageManager.h"
#include "ScreenType.h"
#include "Utils.h"
#include "plat/MessageLoop.h"
#include "plat/Keys.h"
#include "plat/Types.h"

#include <climits>

std::unique_ptr<Guide> Guide::instance;
bool (*Guide::idleProbe)() = nullptr;
bool Guide::firstRender = true;

namespace {

bool arrowKeyDown()
{
    for (unsigned key : {plat::VK_LEFT, plat::VK_RIGHT, plat::VK_UP, plat::VK_DOWN})
        if (plat::isKeyDown(key))
            return true;
    return false;
}

} // namespace

Guide::~Guide() = default;

bool Guide::init()
{
    if (instance)
        return false;
    instance.reset(new Guide());
    return true;
}

void Guide::cleanup()
{
    instance.reset();
}

bool Guide::exists() { return instance != nullptr; }

Guide* Guide::getInstance() { return instance.get(); }

ChannelInfo* Guide::getCurrentChannel(bool purchase)
{
    if (!instance)
        return nullptr;
    return purchase ? &instance->purchaseChannel : &instance->currentChannel;
}

void Guide::fillChannelInfo(ChannelInfo& info, const GuideChannel& channel)
{
    info.name = channel.name;
    info.description = channel.description;
    info.url = channel.url;
    info.channelId = channel.id;
    info.lineupId = channel.lineup ? channel.lineup->id : -1;
    info.number = channel.number;
    info.fAudioOnly = channel.fAudioOnly;
    info.lineupSize = channel.lineupSize;
    info.icon = ImageManager::getIcon(channel.iconId);
}

void Guide::setCurrentChannel(GuideChannel* channel, bool purchase)
{
    if (!instance || !channel)
        return;
    if (purchase) {
        instance->fillChannelInfo(instance->purchaseChannel, *channel);
        return;
    }
    ChannelInfo& info = instance->currentChannel;
    instance->fillChannelInfo(info, *channel);
    info.fChapterized = false;
    GuideLineup* lineup = channel->lineup ? getLineup(channel->lineup->id, -1) : nullptr;
    if (lineup && lineup->parentId >= 0) {
        GuideLineup* parent = getLineup(lineup->parentId, -1);
        if (const GuideChannel* folder = parent ? parent->getChannelById(lineup->id) : nullptr)
            info.fChapterized = folder->fChapterized;
    }
}

GuideChannel* Guide::incrementCurrentChannel()
{
    if (!instance)
        return nullptr;
    const ChannelInfo& playing = instance->currentChannel;
    if (playing.lineupId < 0 || playing.channelId < 0 || playing.lineupSize != 0)
        return nullptr;
    GuideLineup* lineup = getLineup(playing.lineupId, -1);
    for (int i = 1; lineup && i < lineup->getChannelCount(); ++i) {
        GuideChannel* next = lineup->getChannel(i);
        if (!next->fPremium) {
            jump(lineup->id, next->id);
            setCurrentChannel(next, false);
            break;
        }
    }
    return nullptr;
}

ChannelInfo* Guide::findPreviewChannel(int channelId)
{
    if (!instance)
        return nullptr;
    for (const auto& info : instance->previewChannels)
        if (info->channelId == channelId)
            return info.get();
    return nullptr;
}

ChannelInfo& Guide::previewRecord(int channelId)
{
    for (const auto& info : previewChannels)
        if (info->channelId == channelId)
            return *info;
    previewChannels.push_back(std::make_unique<ChannelInfo>());
    previewChannels.back()->channelId = channelId;
    return *previewChannels.back();
}

ChannelPackageMap* Guide::getChannelPackageMap(int lineupId, int channelId)
{
    GuideLineup* lineup = instance ? getLineup(lineupId, -1) : nullptr;
    return lineup ? lineup->getChannelPackageMapById(channelId) : nullptr;
}

ChannelPackageMap* Guide::getChannelPackageMap(const std::string& packageName)
{
    GuideLineup* root = instance ? getLineup(0, -1) : nullptr;
    return root ? root->getChannelPackageMap(packageName) : nullptr;
}

bool Guide::jump(int lineupId, int channelId)
{
    if (!instance)
        return false;
    auto it = instance->lineups.find(lineupId);
    if (it == instance->lineups.end())
        return false;
    Guide& g = *instance;
    g.lineupId = it->second->id;
    g.parentLineupId = it->second->parentId;
    g.selectedTime = g.selectedBeginTime = g.selectedEndTime = 0;
    g.jumpLineupId = lineupId;
    g.jumpChannelId = channelId;
    ScreenType screen = Utils::getCurrentScreen();
    if (screen != SCREEN_GUIDE && screen != SCREEN_STREAMING)
        Events::postEvent(EVENT_SET_SCREEN, SCREEN_GUIDE, 0);
    else
        Events::postEvent(EVENT_RENDER, -1);
    return true;
}

GuideLineupView* Guide::getLineupView(int lineupId)
{
    if (!instance)
        return nullptr;
    auto& view = instance->lineupViews[lineupId];
    if (!view)
        view = std::make_unique<GuideLineupView>();
    return view.get();
}

int Guide::getLineupId() { return instance ? instance->lineupId : -1; }
void Guide::setLineupId(int id) { if (instance) instance->lineupId = id; }
int Guide::getParentLineupId() { return instance ? instance->parentLineupId : -1; }
void Guide::setParentLineupId(int id) { if (instance) instance->parentLineupId = id; }
int Guide::getJumpLineupId() { return instance ? instance->jumpLineupId : -1; }
void Guide::setJumpLineupId(int id) { if (instance) instance->jumpLineupId = id; }
int Guide::getJumpChannelId() { return instance ? instance->jumpChannelId : -1; }
void Guide::setJumpChannelId(int id) { if (instance) instance->jumpChannelId = id; }
int Guide::getSelectedTime() { return instance ? instance->selectedTime : -1; }
int Guide::getSelectedBeginTime() { return instance ? instance->selectedBeginTime : -1; }
int Guide::getSelectedEndTime() { return instance ? instance->selectedEndTime : -1; }

void Guide::setSelectedTime(int time, int begin, int end)
{
    if (!instance)
        return;
    if (time >= 0)
        instance->selectedTime = time;
    if (begin >= 0)
        instance->selectedBeginTime = begin;
    if (end >= 0)
        instance->selectedEndTime = end;
}

void Guide::setKeydown(bool down) { if (instance) instance->fKeyDown = down; }
bool Guide::getKeydown() { return instance && instance->fKeyDown; }
void Guide::setNavigating(bool navigating) { if (instance) instance->fNavigating = navigating; }
bool Guide::isNavigating() { return instance && instance->fNavigating; }
void Guide::setCache(bool dirty) { if (instance) instance->fCacheDirty = dirty; }
bool Guide::isCacheDirty() { return instance && instance->fCacheDirty; }

bool Guide::shouldRender() { return instance && !arrowKeyDown(); }

bool Guide::isIdle()
{
    if (!instance)
        return true;
    if (idleProbe)
        return idleProbe();
    ScreenType screen = Utils::getCurrentScreen();
    if (screen != SCREEN_GUIDE && screen != SCREEN_STREAMING)
        return true;
    return !(instance->fKeyDown || arrowKeyDown());
}

void Guide::setIdleProbe(bool (*probe)()) { idleProbe = probe; }

uint64_t Guide::getRevision() { return instance ? instance->revision : 0; }

void Guide::touch()
{
    if (instance)
        ++instance->revision;
}

int Guide::backEntryId(int lineupId, int k)
{
    long long id = static_cast<long long>(lineupId) * 1000 + k;
    if (id > INT_MAX)
        return INT_MAX;
    if (id < INT_MIN)
        return INT_MIN;
    return static_cast<int>(id);
}
