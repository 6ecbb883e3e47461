// A libFuzzer target for the guide's cache readers: each input is a device root's cache (line-up,
// entry and menu files), read the way a start reads it. Every line-up read must hold together;
// what was read is written back and read again, and writing it a second time must give the bytes
// of the first (but for the "Back to" entries that close a line-up file, which are rebuilt).
//
// An input is a list of files, each after a line "@@<kind> <id>": kind l (a line-up file), c (an
// entry file), m (a menu item) or n (the menu count); the file's bytes follow up to the next
// "\n@@" or the end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "Guide.h"
#include "GuideCacheFile.h"
#include "plat/FileSystem.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t maxFiles = 256;

struct CacheFile {
    char kind;
    int id;
    std::string bytes;
};

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

std::vector<CacheFile> filesOf(std::string_view input)
{
    std::vector<CacheFile> files;
    size_t at = input.find("@@");
    while (at != std::string_view::npos && files.size() < maxFiles) {
        const size_t headerEnd = input.find('\n', at);
        if (headerEnd == std::string_view::npos)
            break;
        const std::string_view header = input.substr(at + 2, headerEnd - at - 2);
        size_t next = input.find("\n@@", headerEnd);
        const size_t end = next == std::string_view::npos ? input.size() : next;
        if (!header.empty()) {
            std::string_view id = header.substr(1);
            while (!id.empty() && id.front() == ' ')
                id.remove_prefix(1);
            files.push_back({header[0], GuideCacheFile::number(id),
                             std::string(input.substr(headerEnd + 1, end - headerEnd - 1))});
        }
        at = next == std::string_view::npos ? next : next + 1;
    }
    return files;
}

fs::path cacheRoot() { return *plat::FileSystem::map(GuideCacheFile::root); }

// Where a file of the input lies under the cache root; empty for an unknown kind.
fs::path placeOf(const CacheFile& file)
{
    const std::string id = std::to_string(file.id);
    switch (file.kind) {
    case 'l':
        return fs::path("lineups") / ("l" + id);
    case 'c':
        return fs::path("channels") / id / ("c" + id);
    case 'm':
        return fs::path("menu") / ("mi" + id);
    case 'n':
        return fs::path("menu") / "mc";
    default:
        return {};
    }
}

void writeCache(const std::vector<CacheFile>& files)
{
    fs::remove_all(cacheRoot());
    for (const CacheFile& file : files) {
        const fs::path place = placeOf(file);
        if (place.empty())
            continue;
        fs::create_directories((cacheRoot() / place).parent_path());
        std::ofstream(cacheRoot() / place, std::ios::binary) << file.bytes;
    }
}

// A line-up file without the ids of its "Back to" entries at its end. The reader rebuilds those
// entries, and where a loop of parents is cut depends on the line-up the reading started from.
std::string withoutBackEntries(const std::string& bytes)
{
    std::vector<std::string> lines = GuideCacheFile::lines(bytes);
    if (lines.size() < 3)
        return bytes;
    const int id = GuideCacheFile::number(lines[1]);
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    for (int k : {2, 1})
        if (lines.size() > 4 && GuideCacheFile::number(lines.back()) == Guide::backEntryId(id, k))
            lines.pop_back();
    std::string kept;
    for (const std::string& line : lines)
        kept += line + "\n";
    return kept;
}

std::map<std::string, std::string> snapshot()
{
    std::map<std::string, std::string> bytes;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(cacheRoot(), ec)) {
        if (!entry.is_regular_file())
            continue;
        std::string text = plat::FileSystem::readFile(entry.path()).value_or("<unreadable>");
        const bool lineup = entry.path().parent_path().filename() == "lineups";
        bytes[entry.path().string()] = lineup ? withoutBackEntries(text) : text;
    }
    return bytes;
}

// A line-up read from the cache: its entries are its own, and it ends with its "Back to" entry
// when it has a parent.
void checkLineup(const GuideLineup& lineup, int id)
{
    check(lineup.id == id, "a line-up read under another id");
    const int n = lineup.getChannelCount();
    for (int i = 0; i < n; ++i)
        check(lineup.getChannel(i)->lineup == &lineup, "an entry of a line-up points at another line-up");
    if (lineup.parentId < 0)
        return;
    bool back = false;
    for (int i = n - 2; i < n; ++i) {
        const GuideChannel* entry = lineup.getChannel(i);
        back = back || (entry && entry->fBack && entry->id == Guide::backEntryId(id, 1) &&
                        entry->targetLineupId == lineup.parentId);
    }
    check(back, "a line-up with a parent does not end with its \"Back to\" entry");
}

// Reads the menu, every line-up and every entry file of the input, as a start and the grid do.
std::vector<int> readAll(const std::vector<CacheFile>& files)
{
    (void)Guide::getMenuItems(nullptr);
    std::vector<int> lineups;
    for (const CacheFile& file : files) {
        if (file.kind == 'l') {
            if (const GuideLineup* lineup = Guide::getLineup(file.id, -1)) {
                checkLineup(*lineup, file.id);
                lineups.push_back(file.id);
            }
        } else if (file.kind == 'c') {
            delete GuideLineup::checkChannelCache(file.id, nullptr);
        }
    }
    return lineups;
}

void writeBack(const std::vector<int>& lineups)
{
    for (int id : lineups) {
        GuideLineup* lineup = Guide::getLineup(id, -1);
        check(lineup != nullptr, "a line-up read before is gone");
        check(Guide::cacheLineup(lineup), "a line-up cannot be written back");
        for (int i = 0; i < lineup->getChannelCount(); ++i)
            check(lineup->cacheChannel(lineup->getChannel(i), true), "an entry cannot be written back");
    }
}

const bool rootMade = [] {
    const fs::path root = fs::temp_directory_path() / ("zorvetta-cache-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    plat::FileSystem::setRoot(root);
    std::atexit([] { fs::remove_all(plat::FileSystem::root()); });
    return true;
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<CacheFile> files = filesOf(std::string_view(reinterpret_cast<const char*>(data), size));
    writeCache(files);
    check(Guide::init(), "the guide exists already");
    const std::vector<int> lineups = readAll(files);
    writeBack(lineups);
    const auto written = snapshot();
    Guide::cleanup();

    check(Guide::init(), "the guide exists already");
    readAll(files);
    writeBack(lineups);
    check(snapshot() == written, "what was read and written changed when read and written again");
    Guide::cleanup();
    return 0;
}
