// Guide: asking the service for line-ups, the menu, the welcome clip and preview channels, and
// what each answer does to the records.
#include "Guide.h"

#include "BookmarkType.h"
#include "CallbackData.h"
#include "ChannelPackageMapType.h"
#include "ContentUrlType.h"
#include "Events.h"
#include "GuideCacheFile.h"
#include "ExceptionType.h"
#include "KeloService.h"
#include "LineupChannelType.h"
#include "LineupDetailResponseType.h"
#include "LineupDetailType.h"
#include "LineupFolderType.h"
#include "LineupResponseType.h"
#include "SimpleResponseType.h"
#include "Utils.h"

#include <cstdint>

namespace {

static_assert(sizeof(intptr_t) >= 8, "a line-up request's datum carries two ints");

constexpr int unauthorizedUser = 15001;

const char* orEmpty(const char* text) { return text ? text : ""; }

void fromDatum(void* datum, int& id, int& parentId)
{
    uint64_t word = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(datum));
    id = static_cast<int>(static_cast<uint32_t>(word));
    parentId = static_cast<int>(static_cast<uint32_t>(word >> 32));
}

std::unique_ptr<CallbackData> take(void* data) { return std::unique_ptr<CallbackData>(static_cast<CallbackData*>(data)); }

void postRender()
{
    if (Guide::shouldRender())
        Events::postEvent(EVENT_RENDER, -1);
}

} // namespace

void* Guide::lineupRequestData(int lineupId, int parentId)
{
    uint64_t word = (static_cast<uint64_t>(static_cast<uint32_t>(parentId)) << 32) | static_cast<uint32_t>(lineupId);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(word));
}

GuideLineup* Guide::getLineup(int lineupId, int parentId)
{
    if (!instance)
        return nullptr;
    Guide& g = *instance;
    GuideLineup* answer = nullptr;
    auto it = g.lineups.find(lineupId);
    if (it != g.lineups.end() && it->second->fLoaded) {
        if (it->second->fCurrent)
            return it->second.get();
        answer = it->second.get();
    } else if (auto cached = std::unique_ptr<GuideLineup>(checkLineupCache(lineupId))) {
        answer = g.storeLineup(std::move(cached));
    }
    if (g.lineupRequests[lineupId])
        return answer;
    g.lineupRequests[lineupId] = true;
    if (!KeloService::queueLineupRequest("mobile", lineupId, 1, onLineupResponseSuccess,
                                         lineupRequestData(lineupId, parentId), onLineupResponseException,
                                         lineupRequestData(lineupId, parentId)))
        return nullptr;
    return answer;
}

GuideLineup* Guide::loadedLineup(int lineupId) const
{
    auto it = lineups.find(lineupId);
    return it != lineups.end() && it->second->fLoaded ? it->second.get() : nullptr;
}

GuideLineup* Guide::storeLineup(std::unique_ptr<GuideLineup> lineup)
{
    GuideLineup* stored = lineup.get();
    lineups[lineup->id] = std::move(lineup); // deletes the line-up held before, with its entries
    ++revision;
    return stored;
}

void Guide::appendBackEntries(GuideLineup& lineup, GuideLineup* parent)
{
    if (lineup.parentId < 0)
        return;
    auto add = [&](int k, int target, const std::string& name) {
        auto* entry = new GuideChannel();
        entry->id = backEntryId(lineup.id, k);
        entry->targetLineupId = target;
        entry->name = name;
        entry->fBack = true;
        entry->fUncached = true;
        lineup.addChannel(entry);
        lineup.fChannelsUncached = true;
    };
    std::string name = "loading...";
    if (lineup.parentId == 0)
        name = "Back to Guide";
    else if (parent)
        name = "Back to " + parent->name;
    add(1, lineup.parentId, name);
    if (parent && parent->parentId >= 0)
        add(2, 0, "Back to Guide");
}

void Guide::takeChoices(GuideLineup& lineup, GuideLineup* old, const LineupFolderType& answer)
{
    const unsigned n = answer.getChoicesLength();
    for (unsigned i = 0; i < n; ++i) {
        const bool folder = answer.getChoiceType(i) == 2;
        const LineupChannelType* object = folder ? answer.getFolder(i) : answer.getChannel(i);
        if (!object)
            continue;
        std::unique_ptr<GuideChannel> entry(old ? old->removeChannel(object->getId()) : nullptr);
        if (!entry)
            entry = std::make_unique<GuideChannel>();
        const bool wasPremium = entry->fPremium;
        entry->lineupSize = static_cast<int>(n);
        entry->fFolder = folder;
        if (folder) {
            const auto* f = static_cast<const LineupFolderType*>(object);
            entry->fHasChildren = !f->getNoChildren();
            entry->fChapterized = f->getChapterizedContent();
        }
        entry->name = orEmpty(object->getName());
        entry->number = object->getNumber();
        entry->id = object->getId();
        entry->iconId = object->getIconId();
        entry->fHasProgramData = object->getHasProgramData();
        entry->fOnDemand = object->getOnDemand();
        entry->fPremium = object->getPremium();
        entry->fAudioOnly = object->getAudioOnly();
        // A reused object may have been a "Back to" entry whose made-up id equals this one.
        entry->fBack = false;
        entry->targetLineupId = -1;
        if (!wasPremium && entry->fPremium)
            entry->url.clear();
        entry->fUncached = true;
        lineup.addChannel(entry.release()); // points the entry at the new line-up
        lineup.fChannelsUncached = true;
    }
}

void Guide::onLineupResponseSuccess(void* data)
{
    auto owned = take(data);
    const LineupResponseType* answer = owned && owned->response ? owned->response->getLineupResponse() : nullptr;
    if (!instance || !answer)
        return;
    Guide& g = *instance;
    int id = 0;
    int parentId = -1;
    fromDatum(owned->data, id, parentId);
    auto lineup = std::make_unique<GuideLineup>(id, parentId);
    auto it = g.lineups.find(id);
    GuideLineup* old = it != g.lineups.end() ? it->second.get() : nullptr;
    for (unsigned i = 0; i < answer->getChannelPackageMapLength(); ++i) {
        const ChannelPackageMapType* from = answer->getChannelPackageMap(i);
        if (!from)
            continue;
        auto* map = new ChannelPackageMap();
        map->packageName = orEmpty(from->getPackageName());
        map->displayName = orEmpty(from->getPackageDisplayName());
        map->description = orEmpty(from->getPackageDescription());
        map->idList = orEmpty(from->getIdList());
        map->previewChannelId = from->getPreviewChannelId();
        lineup->addChannelPkgMap(map);
        g.queuePreview(map->previewChannelId);
    }
    g.takeChoices(*lineup, old, *answer);
    if (parentId >= 0) {
        GuideLineup* parent = getLineup(parentId, -1);
        if (const GuideChannel* folder = parent ? parent->getChannelById(id) : nullptr)
            lineup->name = folder->name;
        g.appendBackEntries(*lineup, parent);
    }
    lineup->fLoaded = true;
    lineup->fCurrent = true;
    lineup->fUncached = true;
    g.storeLineup(std::move(lineup));
    g.fCacheDirty = true;
    g.lineupRequests[id] = false;
    postRender();
}

void Guide::onLineupResponseException(void* data)
{
    auto owned = take(data);
    // The outstanding mark stays: the grid asks on every drawing, and the request is not repeated.
    if (owned && owned->exception && owned->exception->getErrorCode() == unauthorizedUser) {
        Utils::KeloAlert("Unauthorized user. Zorvetta will now exit.", "Error", "ERROR");
        Events::postEvent(EVENT_EXIT, -1);
    }
}

void Guide::onIgnoredException(void* data) { delete static_cast<CallbackData*>(data); }

bool Guide::requestMenu()
{
    return instance &&
           KeloService::queueLineupRequest("menu", 0, 1, onMenuResponseSuccess, nullptr, onIgnoredException, nullptr);
}

std::vector<Bookmark*>* Guide::getMenuItems(MenuCallback callback)
{
    if (!instance)
        return nullptr;
    instance->menuCallback = std::move(callback);
    if (!instance->bookmarks.empty())
        return &instance->bookmarks;
    if (checkMenuItemsCache() && !instance->bookmarks.empty())
        return &instance->bookmarks;
    return nullptr;
}

void Guide::onMenuResponseSuccess(void* data)
{
    auto owned = take(data);
    const LineupResponseType* answer = owned && owned->response ? owned->response->getLineupResponse() : nullptr;
    if (!instance || !answer)
        return;
    Guide& g = *instance;
    g.bookmarks.clear();
    g.bookmarkStore.clear();
    const unsigned n = answer->getBookmarkLength();
    for (unsigned i = 0; i < n; ++i) {
        const BookmarkType* from = answer->getBookmark(i);
        int lineupId = -1;
        int channelId = 0;
        if (!from || !parseBookmark(lineupId, channelId, orEmpty(from->getPath()))) {
            // An older bookmark of this index must not come back from the cache.
            forgetMenuItem(static_cast<int>(i));
            continue;
        }
        auto bookmark = std::make_unique<Bookmark>();
        bookmark->lineupId = lineupId;
        bookmark->channelId = channelId;
        bookmark->name = orEmpty(from->getName());
        bookmark->description = orEmpty(from->getDescription());
        cacheMenuItem(static_cast<int>(i), bookmark.get(), orEmpty(from->getPath()));
        g.bookmarks.push_back(bookmark.get());
        g.bookmarkStore.push_back(std::move(bookmark));
    }
    if (g.menuCallback && !g.bookmarks.empty())
        g.menuCallback(&g.bookmarks);
    cacheMenuItemCount(static_cast<int>(n));
}

bool Guide::getWelcomeUrl(std::string& url, WelcomeCallback callback)
{
    if (!instance)
        return false;
    instance->welcomeCallback = std::move(callback);
    if (!instance->welcomeUrl.empty()) {
        url = instance->welcomeUrl;
        return true;
    }
    url.clear();
    KeloService::queueLineupRequest("welcome", 0, 1, onWelcomeResponseSuccess, nullptr, onIgnoredException, nullptr);
    return false;
}

void Guide::onWelcomeResponseSuccess(void* data)
{
    auto owned = take(data);
    const LineupResponseType* answer = owned && owned->response ? owned->response->getLineupResponse() : nullptr;
    if (!instance || !answer || answer->getChoicesLength() == 0 || answer->getChoiceType(0) != 1)
        return;
    const LineupChannelType* channel = answer->getChannel(0);
    KeloService::queueLineupDetailRequest("welcome", std::to_string(channel->getId()), 0, 0, false, false, true,
                                          false, false, false, onWelcomeDetailResponseSuccess, nullptr,
                                          onIgnoredException, nullptr);
}

void Guide::onWelcomeDetailResponseSuccess(void* data)
{
    auto owned = take(data);
    const LineupDetailResponseType* answer =
        owned && owned->response ? owned->response->getLineupDetailResponse() : nullptr;
    const LineupDetailType* detail = answer ? answer->getLineupDetail(0) : nullptr;
    if (!instance || !detail || detail->getContentUrlLength() == 0)
        return;
    const ContentUrlType* content = detail->getContentUrl(0);
    instance->welcomeUrl = content ? orEmpty(content->getUrl()) : "";
    if (instance->welcomeCallback)
        instance->welcomeCallback(instance->welcomeUrl);
}

void Guide::queuePreview(int channelId)
{
    KeloService::queueLineupDetailRequest("mobile", std::to_string(channelId), selectedBeginTime, selectedEndTime,
                                          true, true, true, false, true, true,
                                          onPreviewChannelLineupDetailResponseSuccess, nullptr, onIgnoredException,
                                          nullptr);
}

void Guide::onPreviewChannelLineupDetailResponseSuccess(void* data)
{
    auto owned = take(data);
    const LineupDetailResponseType* answer =
        owned && owned->response ? owned->response->getLineupDetailResponse() : nullptr;
    const LineupDetailType* detail = answer ? answer->getLineupDetail(0) : nullptr;
    if (!instance || !detail)
        return;
    // One record per channel, overwritten in place: addresses handed out stay valid.
    ChannelInfo& info = instance->previewRecord(detail->getId());
    info.name = orEmpty(detail->getName());
    info.description = orEmpty(detail->getDescription());
    info.number = -1;
    info.icon = nullptr;
    const ContentUrlType* content = detail->getContentUrlLength() > 0 ? detail->getContentUrl(0) : nullptr;
    info.url = content ? orEmpty(content->getUrl()) : "";
}

bool Guide::refreshPackage(const std::string& packageName)
{
    GuideLineup* root = instance ? getLineup(0, -1) : nullptr;
    const ChannelPackageMap* map = root ? root->getChannelPackageMap(packageName) : nullptr;
    if (!map)
        return false;
    std::string_view list = map->idList;
    while (!list.empty()) {
        size_t comma = list.find(',');
        const int channelId = GuideCacheFile::number(list.substr(0, comma));
        for (auto& [id, lineup] : instance->lineups) {
            if (lineup->getChannelById(channelId)) {
                lineup->fCurrent = false;
                break;
            }
        }
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return true;
}

bool Guide::parseBookmark(int& lineupId, int& channelId, const std::string& path)
{
    channelId = 0;
    lineupId = -1;
    if (!instance)
        return false;
    std::string_view rest = path;
    size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return false;
    rest.remove_prefix(slash + 1);
    if (rest.empty())
        return false;
    bool any = false;
    while (true) {
        size_t next = rest.find('/');
        std::string_view item = rest.substr(0, next);
        if (item.empty() || item.front() != '@') {
            Utils::KeloAlert("Unable to parse bookmark! Path contains hardcoded channel/folder name!",
                             "Bookmark Error", "ERROR");
            return false;
        }
        const int previous = lineupId;
        lineupId = channelId;
        channelId = GuideCacheFile::number(item.substr(1));
        any = true;
        auto& slot = instance->lineups[lineupId];
        if (!slot) {
            slot = std::make_unique<GuideLineup>(lineupId, previous);
            slot->fLoaded = false;
        }
        if (next == std::string_view::npos)
            break;
        rest.remove_prefix(next + 1);
    }
    return any;
}
