#include "GuideLineup.h"

#include "CallbackData.h"
#include "ContentUrlType.h"
#include "Events.h"
#include "Guide.h"
#include "GuideCacheFile.h"
#include "KeloService.h"
#include "LineupDetailResponseType.h"
#include "LineupDetailType.h"
#include "ProgramType.h"
#include "SimpleResponseType.h"
#include "Utils.h"

#include <algorithm>
#include <cstdint>

namespace {

void* lineupDatum(int id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

int lineupFromDatum(void* datum) { return static_cast<int>(reinterpret_cast<intptr_t>(datum)); }

std::string channelDir(int id) { return "channels\\" + std::to_string(id); }

std::string channelFile(int id) { return "c" + std::to_string(id); }

} // namespace

GuideLineup::~GuideLineup() = default;

GuideChannel* GuideLineup::getChannel(int index) const
{
    if (index < 0 || index >= getChannelCount())
        return nullptr;
    return channels[static_cast<size_t>(index)].get();
}

GuideChannel* GuideLineup::getChannelById(int id) const
{
    int index = 0;
    return getChannelById(id, index);
}

GuideChannel* GuideLineup::getChannelById(int id, int& index) const
{
    for (size_t i = 0; i < channels.size(); ++i) {
        if (channels[i]->id == id) {
            index = static_cast<int>(i);
            return channels[i].get();
        }
    }
    return nullptr;
}

GuideChannel* GuideLineup::removeChannel(int id)
{
    auto it = std::find_if(channels.begin(), channels.end(), [id](const auto& c) { return c->id == id; });
    if (it == channels.end())
        return nullptr;
    GuideChannel* taken = it->release();
    channels.erase(it);
    return taken;
}

bool GuideLineup::addChannel(GuideChannel* channel)
{
    if (!channel)
        return false;
    channel->lineup = this;
    if (channel->fHasProgramData)
        fHasProgramData = true;
    channels.emplace_back(channel);
    return true;
}

bool GuideLineup::addChannelPkgMap(ChannelPackageMap* map)
{
    if (!map)
        return false;
    packageMaps.emplace_back(map);
    return true;
}

ChannelPackageMap* GuideLineup::getPackageMap(int index) const
{
    if (index < 0 || index >= getPackageMapCount())
        return nullptr;
    return packageMaps[static_cast<size_t>(index)].get();
}

ChannelPackageMap* GuideLineup::getChannelPackageMap(const std::string& name) const
{
    for (const auto& map : packageMaps)
        if (map->packageName == name)
            return map.get();
    return nullptr;
}

ChannelPackageMap* GuideLineup::getChannelPackageMapById(int channelId) const
{
    for (const auto& map : packageMaps)
        if (map->holds(channelId))
            return map.get();
    return nullptr;
}

std::string GuideLineup::getPkgNameById(int channelId) const
{
    const ChannelPackageMap* map = getChannelPackageMapById(channelId);
    return map ? map->packageName : std::string();
}

bool GuideLineup::checkProgramData(int start, int length, int topIndex, int rows, int selectedRow)
{
    const int count = getChannelCount();
    if (count == 0 || rows <= 0)
        return true;
    const int end = start + length;
    int low = -1;
    int high = -1;
    bool backward = false;
    bool any = false;
    const int top = ((topIndex % count) + count) % count;
    for (int r = 0; r < rows; ++r) {
        int from = start;
        int to = end;
        if (!channels[static_cast<size_t>((top + r) % count)]->checkProgramData(start, end, from, to, backward))
            continue;
        any = true;
        if (from > 0 && (low < 0 || from < low))
            low = from;
        if (to > 0 && to > high)
            high = to;
    }
    if (!any || low < 0 || high < 0)
        return true;
    constexpr int minimum = 10800;
    if (high - low < minimum) {
        if (backward)
            low = high - minimum;
        else
            high = low + minimum;
    }
    const int n = std::min(2 * rows, count);
    // Wrapped both ways, so that the block always starts inside the list.
    const int first = (((top + selectedRow - n / 2) % count) + count) % count;
    return getLineupDetailBlock(low, high - low, first, n);
}

bool GuideLineup::getLineupDetailBlock(int from, int length, int first, int n)
{
    const int count = getChannelCount();
    if (count == 0 || first < 0 || first >= count)
        return false;
    std::string ids;
    for (int i = 0; i < n; ++i) {
        GuideChannel* channel = channels[static_cast<size_t>((first + i) % count)].get();
        if (!channel->needsBlock(from, from + length))
            continue;
        channel->fDetailPending = true;
        channel->addBlock(from, from + length);
        if (!ids.empty())
            ids += ",";
        ids += std::to_string(channel->id);
    }
    if (ids.empty())
        return true;
    return KeloService::queueLineupDetailRequest("mobile", ids, from, from + length, true, true, true,
                                                 fHasProgramData, true, true, onLineupDetailResponseSuccess,
                                                 lineupDatum(id), onLineupDetailResponseException,
                                                 lineupDatum(id));
}

bool GuideLineup::getChannelLineupDetail(int channelId)
{
    return KeloService::queueLineupDetailRequest("mobile", std::to_string(channelId), 0, 0, true, true, true, false,
                                                 true, true, onLineupDetailResponseSuccess, lineupDatum(id),
                                                 onLineupDetailResponseException, lineupDatum(id));
}

namespace {

void applyDetail(GuideLineup& lineup, GuideChannel& channel, const LineupDetailType& detail)
{
    channel.fDetailPending = false;
    channel.description = detail.getDescription() ? detail.getDescription() : channel.name;
    if (!channel.fDetailLoaded) {
        channel.fDetailLoaded = true;
        lineup.fChannelsUncached = true;
        channel.fUncached = true;
        Guide::setCache(true);
    }
    if (!channel.fHasProgramData) {
        channel.makePlaceholder(detail.getName() ? detail.getName() : channel.name, channel.description);
        channel.fProgramsLoaded = true;
    }
    for (unsigned i = 0; i < detail.getProgramLength(); ++i) {
        const ProgramType* from = detail.getProgram(i);
        if (!from)
            continue;
        auto* program = new GuideProgram();
        program->name = from->getName() ? from->getName() : channel.name;
        program->description = from->getDescription() ? from->getDescription() : program->name;
        program->startTime = from->getStartTime();
        program->duration = from->getDuration();
        program->fNew = true;
        channel.addProgram(program);
        channel.fProgramsLoaded = true;
        lineup.fChannelsUncached = true;
        Guide::setCache(true);
    }
    for (unsigned i = 0; i < detail.getContentUrlLength(); ++i) {
        const ContentUrlType* content = detail.getContentUrl(i);
        if (!content || !content->getUrl())
            continue;
        channel.url = content->getUrl();
        const int lifetime = content->getLifetime();
        if (lifetime == 0)
            channel.urlExpiry = -1;
        else if (lifetime > 0)
            channel.urlExpiry = static_cast<int>(Utils::getTime() / 1000) + lifetime;
        break;
    }
}

} // namespace

void GuideLineup::onLineupDetailResponseSuccess(void* data)
{
    std::unique_ptr<CallbackData> owned(static_cast<CallbackData*>(data));
    if (!owned)
        return;
    GuideLineup* lineup = Guide::getLineup(lineupFromDatum(owned->data), -1);
    const LineupDetailResponseType* answer =
        owned->response ? owned->response->getLineupDetailResponse() : nullptr;
    if (!lineup || !answer)
        return;
    for (unsigned i = 0; i < answer->getLineupDetailLength(); ++i) {
        const LineupDetailType* detail = answer->getLineupDetail(i);
        GuideChannel* channel = detail ? lineup->getChannelById(detail->getId()) : nullptr;
        if (channel)
            applyDetail(*lineup, *channel, *detail);
    }
    Guide::touch();
    if (Guide::shouldRender())
        Events::postEvent(EVENT_RENDER, -1);
}

void GuideLineup::onLineupDetailResponseException(void* data)
{
    // The entries stay pending: a failed window is not asked for again during the run.
    delete static_cast<CallbackData*>(data);
}

bool GuideLineup::cacheChannel(GuideChannel* channel, bool replace)
{
    if (!channel)
        return false;
    if (channel->fBack) {
        // Rebuilt by the line-up reader; its made-up id must not take a real channel's file.
        channel->fUncached = false;
        return true;
    }
    const std::string dir = channelDir(channel->id);
    const std::string file = channelFile(channel->id);
    if (!replace && GuideCacheFile::exists(dir, file))
        return false;
    std::string text = GuideCacheFile::escape(channel->name) + "\n";
    for (int value : {channel->id, channel->iconId, channel->number, int(channel->fHasProgramData),
                      int(channel->fPremium), int(channel->fOnDemand), int(channel->fFolder),
                      int(channel->fHasChildren), int(channel->fBack), channel->targetLineupId,
                      channel->lineup ? channel->lineup->id : -1})
        text += std::to_string(value) + "\n";
    text += GuideCacheFile::escape(channel->description);
    if (!GuideCacheFile::write(dir, file, text))
        return false;
    channel->fUncached = false;
    return true;
}

bool GuideLineup::cacheChans()
{
    if (!fChannelsUncached)
        return true;
    for (const auto& channel : channels) {
        if (!Guide::isIdle())
            return true; // fChannelsUncached stays set: the rest is written at the next idle moment
        if (channel->fUncached && !cacheChannel(channel.get(), true))
            return false;
    }
    fChannelsUncached = false;
    return true;
}

GuideChannel* GuideLineup::checkChannelCache(int id, GuideLineup* lineup)
{
    auto text = GuideCacheFile::read(channelDir(id), channelFile(id));
    if (!text || text->empty())
        return nullptr;
    const std::vector<std::string> lines = GuideCacheFile::lines(*text);
    auto line = [&](size_t i) -> const std::string* { return i < lines.size() ? &lines[i] : nullptr; };
    auto number = [&](size_t i, int fallback) { return line(i) ? GuideCacheFile::number(*line(i)) : fallback; };
    // A file that does not hold its own id is damaged: written back under the id it holds, it
    // would take another entry's file.
    if (!line(1) || GuideCacheFile::number(*line(1)) != id)
        return nullptr;
    auto channel = std::make_unique<GuideChannel>();
    if (line(0))
        channel->name = GuideCacheFile::unescape(*line(0));
    channel->id = id;
    channel->iconId = number(2, channel->iconId);
    channel->number = number(3, channel->number);
    channel->fHasProgramData = number(4, 0) != 0;
    channel->fPremium = number(5, 0) != 0;
    channel->fOnDemand = number(6, 0) != 0;
    channel->fFolder = number(7, 0) != 0;
    channel->fHasChildren = number(8, 0) != 0;
    channel->fBack = number(9, 0) != 0;
    channel->targetLineupId = number(10, channel->targetLineupId);
    const int ownerId = number(11, -1);
    if (line(12))
        channel->description = GuideCacheFile::unescape(*line(12));
    channel->lineup = lineup ? lineup : Guide::getLineup(ownerId, -1);
    if (!channel->fHasProgramData && channel->name != "loading..." && channel->description != "loading...")
        channel->makePlaceholder(channel->name, channel->description);
    return channel.release();
}
