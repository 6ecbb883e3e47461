// Guide: writing the menu, the line-ups and their entries to the cache files and reading them
// back.
#include "Guide.h"

#include "GuideCacheFile.h"

#include <algorithm>
#include <set>

namespace {

// A hostile count must not make the reader walk billions of names.
constexpr int maxMenuItems = 1000;

std::string lineupFile(int id) { return "l" + std::to_string(id); }

std::string menuItemFile(int index) { return "mi" + std::to_string(index); }

} // namespace

bool Guide::cacheGuide()
{
    if (!instance || !instance->fCacheDirty)
        return false;
    return instance->cacheLineups();
}

bool Guide::cacheLineups()
{
    for (auto& [id, lineup] : lineups) {
        if (!isIdle())
            return true; // fCacheDirty stays set: the rest is written at the next idle moment
        if (lineup->fUncached && !cacheLineup(lineup.get()))
            return false;
        if (!lineup->cacheChans())
            return false;
        if (lineup->fChannelsUncached)
            return true; // interrupted inside the line-up
    }
    fCacheDirty = false;
    return true;
}

bool Guide::cacheMenuItemCount(int count)
{
    return GuideCacheFile::write("menu", "mc", std::to_string(count));
}

bool Guide::cacheMenuItem(int index, const Bookmark* bookmark, const char* path)
{
    if (!bookmark || !path)
        return false;
    return GuideCacheFile::write("menu", menuItemFile(index),
                                 GuideCacheFile::escape(path) + "\n" + GuideCacheFile::escape(bookmark->name));
}

void Guide::forgetMenuItem(int index)
{
    GuideCacheFile::remove("menu", menuItemFile(index));
}

bool Guide::cacheLineup(GuideLineup* lineup)
{
    if (!lineup)
        return false;
    std::string text = GuideCacheFile::escape(lineup->name) + "\n";
    for (int value : {lineup->id, lineup->parentId, int(lineup->fHasProgramData)})
        text += std::to_string(value) + "\n";
    for (const auto& channel : lineup->channels)
        text += std::to_string(channel->id) + "\n";
    if (!GuideCacheFile::write("lineups", lineupFile(lineup->id), text))
        return false;
    lineup->fUncached = false;
    return true;
}

bool Guide::checkMenuItemsCache()
{
    if (!instance)
        return false;
    auto count = GuideCacheFile::read("menu", "mc");
    if (!count)
        return false;
    const int c = std::min(GuideCacheFile::number(*count), maxMenuItems);
    Guide& g = *instance;
    g.bookmarks.clear();
    g.bookmarkStore.clear();
    for (int i = 0; i < c; ++i) {
        auto text = GuideCacheFile::read("menu", menuItemFile(i));
        if (!text)
            continue;
        const auto lines = GuideCacheFile::lines(*text);
        auto bookmark = std::make_unique<Bookmark>();
        bookmark->name = lines.size() > 1 ? GuideCacheFile::unescape(lines[1]) : "";
        const std::string path = lines.empty() ? "" : GuideCacheFile::unescape(lines[0]);
        parseBookmark(bookmark->lineupId, bookmark->channelId, path);
        g.bookmarks.push_back(bookmark.get());
        g.bookmarkStore.push_back(std::move(bookmark));
    }
    return true;
}

GuideLineup* Guide::checkLineupCache(int lineupId)
{
    if (!instance)
        return nullptr;
    Guide& g = *instance;
    // The line-up and, child first, those of its parents that are not in memory: read in a loop,
    // since a damaged cache may chain thousands. A parent already in the chain closes a loop and
    // counts as unknown, as does one whose file is missing.
    std::vector<std::unique_ptr<GuideLineup>> chain;
    std::set<int> chained;
    for (int id = lineupId;;) {
        std::unique_ptr<GuideLineup> read = readLineupFile(id);
        if (!read)
            break;
        chained.insert(id);
        id = read->parentId;
        chain.push_back(std::move(read));
        if (id < 0 || chained.count(id) || g.loadedLineup(id))
            break;
    }
    if (chain.empty())
        return nullptr;
    const int topParent = chain.back()->parentId;
    GuideLineup* parent = chained.count(topParent) ? nullptr : g.loadedLineup(topParent);
    // From the top down, so that each line-up's "Back to" entries name its parent.
    for (size_t i = chain.size(); i-- > 0;) {
        GuideLineup& lineup = *chain[i];
        if (lineup.parentId >= 0) {
            g.appendBackEntries(lineup, parent);
            for (const auto& channel : lineup.channels)
                channel->fUncached = false;
            lineup.fChannelsUncached = false;
        }
        if (i > 0)
            parent = g.storeLineup(std::move(chain[i]));
    }
    return chain.front().release();
}

std::unique_ptr<GuideLineup> Guide::readLineupFile(int lineupId)
{
    auto text = GuideCacheFile::read("lineups", lineupFile(lineupId));
    if (!text || text->empty())
        return nullptr;
    std::vector<std::string> lines = GuideCacheFile::lines(*text);
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines.size() < 4 || GuideCacheFile::number(lines[1]) != lineupId)
        return nullptr;
    auto lineup = std::make_unique<GuideLineup>(lineupId, GuideCacheFile::number(lines[2]));
    lineup->name = GuideCacheFile::unescape(lines[0]);
    lineup->fHasProgramData = GuideCacheFile::number(lines[3]) != 0;
    std::vector<int> ids;
    for (size_t i = 4; i < lines.size(); ++i)
        ids.push_back(GuideCacheFile::number(lines[i]));
    // The "Back to" entries close the list; they are rebuilt, never read from entry files.
    if (lineup->parentId >= 0) {
        for (int k : {2, 1})
            if (!ids.empty() && ids.back() == backEntryId(lineupId, k))
                ids.pop_back();
    }
    for (size_t p = 0; p < ids.size(); ++p) {
        std::unique_ptr<GuideChannel> channel(GuideLineup::checkChannelCache(ids[p], lineup.get()));
        // No "Back to" entry is ever written to an entry file: one read from a file is not kept.
        if (!channel || channel->fBack)
            continue;
        channel->lineupSize = static_cast<int>(p);
        lineup->addChannel(channel.release());
    }
    return lineup;
}
