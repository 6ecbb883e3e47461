// The guide's cache files: their exact bytes, reading them back, hostile files, the idle walk.
#include "GuideTestSupport.h"

#include "BookmarkType.h"
#include "ByteArray.h"
#include "GuideCacheFile.h"
#include "IconManager.h"
#include "IconResponseType.h"
#include "IconType.h"
#include "ImageManager.h"
#include "plat/DeviceContext.h"
#include "plat/FileSystem.h"
#include "plat/Png.h"

#include <climits>
#include <filesystem>
#include <fstream>

using namespace guide_testing;

namespace {

// Delivers a small guide tree through the service callbacks, lets Guide::cacheGuide write it to
// files, then checks the raw bytes or what a restarted guide reads back. Other tests write damaged
// files by hand and read them through the same cache functions. The writing walk asks the idle
// probe whether it may go on; the probe answers from idle and idleAnswers, which outlive a test
// and so are reset in SetUp.
bool idle = true;
// At 2 the probe agrees twice, then refuses and stays at 0 until a test sets a new value. A
// negative value is not decremented, so -1 never runs into the refusal.
int idleAnswers = -1; // answers left before the user stops being idle; -1 for no limit
bool idleProbe()
{
    if (idleAnswers == 0)
        return false;
    if (idleAnswers > 0)
        --idleAnswers;
    return idle;
}

std::string file(const std::string& dir, const std::string& name)
{
    return GuideCacheFile::read(dir, name).value_or("<missing>");
}

std::filesystem::path cacheRoot() { return *plat::FileSystem::map(GuideCacheFile::root); }

} // namespace

class GuideCache : public GuideTest {
protected:
    void SetUp() override
    {
        GuideTest::SetUp();
        // A test that ended with the counter at 0 would otherwise stop the next test's walk at
        // once.
        idle = true;
        idleAnswers = -1;
        Guide::setIdleProbe(idleProbe);
    }
    // Three levels: the root, a folder and a folder inside it, with negative numbers and texts
    // that hold line feeds and backslashes.
    void threeLevels()
    {
        // Parents are delivered before their children: a line-up takes its name from the folder
        // entry that leads to it, and its "Back to" names from the line-ups above.
        deliverLineup(0, -1, {{10, "News & Sport", 1, true}, {101, "Zorvetta News", 11, false, true, false, false, false, 1},
                              {-5, "Minus", -1}});
        deliverLineup(10, 0, {{11, "Local", -1, true}, {102, "Weather\nNow", 12}});
        deliverLineup(11, 10, {{111, "C:\\city\\..\\x", -1, false, false, true}});
        deliverDetail(10, 102, {}, "rtsp://weather", 0, "Line one\nLine two \\ end");
    }
    // Clears the guide's memory but leaves the files, so later reads have to come from them. A
    // failed ASSERT here returns from this helper, not from the calling test.
    static void restartGuide()
    {
        Guide::cleanup();
        ASSERT_TRUE(Guide::init());
    }
};

TEST_F(GuideCache, FilesHoldExactlyTheBytesOfTheHandWrittenGoldenFiles)
{
    threeLevels();
    auto* menu = new LineupResponseType();
    for (auto [path, name] : {std::pair{"Menu/@101", "Zorvetta News"}, {"Menu/@10/@102", "Weather"}}) {
        auto* b = new BookmarkType();
        b->setPath(path);
        b->setName(name);
        menu->addBookmark(b);
    }
    auto* data = new CallbackData();
    data->response = new SimpleResponseType();
    data->response->setLineupResponse(menu);
    Guide::onMenuResponseSuccess(data);
    // An icon answer: the picture's bytes exactly as received, and its version.
    plat::Surface surface(8, 8, 0xFF000000u);
    plat::DeviceContext dc(surface);
    ASSERT_TRUE(ImageManager::init());
    ImageManager::setDC(&dc);
    ASSERT_TRUE(IconManager::init());
    const auto png = plat::encodePng(plat::Surface(6, 4, 0xFF3366CCu)).bytes;
    const std::string picture(png.begin(), png.end());
    auto* icons = new IconResponseType();
    auto* icon = new IconType();
    icon->setIconId(7);
    icon->setVersion(3);
    icon->setContent(new ByteArray(picture.data(), static_cast<unsigned>(picture.size())));
    icons->addIcon(icon);
    data = new CallbackData();
    data->response = new SimpleResponseType();
    data->response->setIconResponse(icons);
    IconManager::onIconResponseSuccess(data);
    IconManager::cleanup();
    ImageManager::cleanup();
    ASSERT_TRUE(Guide::cacheGuide());
    EXPECT_FALSE(Guide::isCacheDirty());

    const std::filesystem::path golden = std::filesystem::path(ZORVETTA_SOURCE_DIR) / "Framework/tests/data/guide-cache";
    size_t compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(golden)) {
        if (!entry.is_regular_file())
            continue;
        const auto relative = std::filesystem::relative(entry.path(), golden);
        EXPECT_EQ(plat::FileSystem::readFile(cacheRoot() / relative).value_or("<missing>"),
                  plat::FileSystem::readFile(entry.path()).value_or("<unreadable>"))
            << relative;
        ++compared;
    }
    EXPECT_EQ(compared, 13u);
    EXPECT_EQ(file("icons", "i7"), picture);
    // Nothing else was written: no file for the "Back to" entries, whose made-up ids could be a
    // real channel's, and no temporary file left by the atomic replacement.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(cacheRoot())) {
        if (!entry.is_regular_file())
            continue;
        const auto relative = std::filesystem::relative(entry.path(), cacheRoot());
        EXPECT_TRUE(std::filesystem::exists(golden / relative) || relative == "icons/i7") << relative;
    }
}

TEST_F(GuideCache, LineupsReadBackEqualInEveryWrittenField)
{
    threeLevels();
    ASSERT_TRUE(Guide::cacheGuide());
    restartGuide();
    GuideLineup* deepest = lineup(11);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->name, "Local");
    EXPECT_EQ(deepest->parentId, 10);
    EXPECT_FALSE(deepest->fUncached || deepest->fChannelsUncached);
    ASSERT_EQ(deepest->getChannelCount(), 3);
    GuideChannel* city = deepest->getChannel(0);
    EXPECT_EQ(city->name, "C:\\city\\..\\x");
    EXPECT_TRUE(city->fPremium);
    EXPECT_EQ(city->lineup, deepest);
    // After a cache read lineupSize holds the entry's position: 0 here, 1 for weather below. After
    // a service answer it holds the number of entries instead.
    EXPECT_EQ(city->lineupSize, 0);
    EXPECT_TRUE(city->url.empty());
    EXPECT_EQ(city->urlExpiry, -1);
    const std::tuple<int, int, const char*> back[] = {{11001, 10, "Back to News & Sport"}, {11002, 0, "Back to Guide"}};
    for (int k = 0; k < 2; ++k) {
        GuideChannel* e = deepest->getChannel(1 + k);
        EXPECT_TRUE(e->fBack);
        EXPECT_EQ(e->id, std::get<0>(back[k]));
        EXPECT_EQ(e->targetLineupId, std::get<1>(back[k]));
        EXPECT_EQ(e->name, std::get<2>(back[k]));
    }
    GuideLineup* folder = lineup(10);
    ASSERT_NE(folder, nullptr);
    GuideChannel* weather = folder->getChannelById(102);
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->name, "Weather\nNow");
    EXPECT_EQ(weather->number, 12);
    EXPECT_EQ(weather->description, "Line one\nLine two \\ end");
    EXPECT_EQ(weather->lineupSize, 1);
    // Its name and description came from the service: its placeholder saves a detail request.
    ASSERT_NE(weather->placeholder, nullptr);
    EXPECT_EQ(weather->placeholder->startTime, -1);
    GuideLineup* root = lineup(0);
    ASSERT_NE(root, nullptr);
    GuideChannel* news = root->getChannelById(101);
    EXPECT_TRUE(news->fHasProgramData);
    EXPECT_EQ(news->iconId, 1);
    EXPECT_EQ(news->placeholder, nullptr); // "loading...": still to be asked for
    EXPECT_TRUE(root->getChannelById(10)->fFolder && root->getChannelById(10)->fHasChildren);
    EXPECT_EQ(root->getChannelById(-5)->number, -1);
}

TEST_F(GuideCache, HostileFilesReadWithoutACrashOrAShiftedField)
{
    struct Case {
        const char* name;
        int file; // the entry id whose file holds the text
        std::string text;
        bool found;
        int id, iconId, number;
        std::string entryName, description;
    };
    const Case cases[] = {
        {"empty", 42, "", false, 0, 0, 0, "", ""},
        {"not numbers", 0, "N\nabc\n12x\n-7\n", true, 0, 12, -7, "N", "loading..."},
        {"huge numbers", INT_MAX, "N\n99999999999\n-99999999999\n+5\n", true, INT_MAX, INT_MIN, 5, "N", "loading..."},
        {"foreign lines", 7, "N\n7\n1\n2\n0\n0\n0\n0\n0\n0\n-1\n0\nD\nforeign\nlines\n", true, 7, 1, 2, "N", "D"},
        // Without its own id, written back it would take another entry's file.
        {"short", 42, "Only a name", false, 0, 0, 0, "", ""},
        {"another entry's id", 42, "N\n7\n1\n2\n", false, 0, 0, 0, "", ""},
        // The empty field after the last line feed reads as 0.
        {"path-like name", 8, "..\\..\\etc/passwd\n8\n", true, 8, 0, -1, "..\\..\\etc/passwd", "loading..."},
        {"carriage returns", 9, "N\r\n9\r\n", true, 9, 0, -1, "N\r", "loading..."},
    };
    for (const Case& c : cases) {
        const std::string id = std::to_string(c.file);
        ASSERT_TRUE(GuideCacheFile::write("channels\\" + id, "c" + id, c.text));
        std::unique_ptr<GuideChannel> read(GuideLineup::checkChannelCache(c.file, nullptr));
        ASSERT_TRUE(GuideCacheFile::remove("channels\\" + id, "c" + id));
        ASSERT_EQ(read != nullptr, c.found) << c.name;
        if (!read)
            continue;
        EXPECT_EQ(read->id, c.id) << c.name;
        EXPECT_EQ(read->iconId, c.iconId) << c.name;
        EXPECT_EQ(read->number, c.number) << c.name;
        EXPECT_EQ(read->name, c.entryName) << c.name;
        EXPECT_EQ(read->description, c.description) << c.name;
    }
    // Line-up files: a foreign id, a parent loop, a menu count far too large.
    ASSERT_TRUE(GuideCacheFile::write("lineups", "l3", "Three\n4\n-1\n0\n"));
    EXPECT_EQ(Guide::checkLineupCache(3), nullptr);
    ASSERT_TRUE(GuideCacheFile::write("lineups", "l5", "Five\n5\n6\n0\n"));
    ASSERT_TRUE(GuideCacheFile::write("lineups", "l6", "Six\n6\n5\n0\n"));
    GuideLineup* five = lineup(5);
    ASSERT_NE(five, nullptr);
    ASSERT_EQ(five->getChannelCount(), 2); // only its "Back to" entries
    EXPECT_EQ(five->getChannel(0)->name, "Back to Six");
    ASSERT_TRUE(GuideCacheFile::write("lineups", "l12", "Twelve\n12\n-1\n1\nx\n\n-3\n"));
    std::unique_ptr<GuideLineup> twelve(Guide::checkLineupCache(12));
    ASSERT_NE(twelve, nullptr);
    EXPECT_EQ(twelve->getChannelCount(), 0); // entries without files are left out
    // An entry file flagged as a "Back to" entry (the writer never makes one) is left out; the
    // line-up's own "Back to" entry is rebuilt.
    ASSERT_TRUE(GuideCacheFile::write("lineups", "l20", "Twenty\n20\n0\n0\n7\n8\n"));
    ASSERT_TRUE(GuideCacheFile::write("channels\\7", "c7", "Fake\n7\n-1\n-1\n0\n0\n0\n0\n0\n1\n9\n20\n"));
    ASSERT_TRUE(GuideCacheFile::write("channels\\8", "c8", "Eight\n8\n-1\n-1\n0\n0\n0\n0\n0\n0\n-1\n20\n"));
    GuideLineup* twenty = lineup(20);
    ASSERT_NE(twenty, nullptr);
    ASSERT_EQ(twenty->getChannelCount(), 2);
    EXPECT_EQ(twenty->getChannel(0)->id, 8);
    EXPECT_EQ(twenty->getChannel(1)->id, 20001);
    EXPECT_EQ(twenty->getChannel(1)->targetLineupId, 0);
    ASSERT_TRUE(GuideCacheFile::write("menu", "mc", "99999999999"));
    ASSERT_TRUE(GuideCacheFile::write("menu", "mi0", "Menu/@7\nSeven"));
    EXPECT_TRUE(Guide::checkMenuItemsCache());
    std::vector<Bookmark*>* menu = Guide::getMenuItems(nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->size(), 1u);
}

TEST_F(GuideCache, AKeyPressStopsTheWalkAndTheRestIsWrittenNextTime)
{
    threeLevels();
    for (int answers : {1, 2, 3, 5}) {
        idleAnswers = answers;
        // True does not mean finished: an interrupted walk and a complete one both answer true,
        // while a failed write and a clean cache both answer false. The dirty flag tells them
        // apart.
        EXPECT_TRUE(Guide::cacheGuide()) << answers;
        EXPECT_TRUE(Guide::isCacheDirty()) << answers; // interrupted: never cleared
    }
    EXPECT_FALSE(GuideCacheFile::exists("lineups", "l11"));
    idleAnswers = -1;
    EXPECT_TRUE(Guide::cacheGuide());
    EXPECT_FALSE(Guide::isCacheDirty());
    EXPECT_TRUE(GuideCacheFile::exists("lineups", "l11"));
    EXPECT_TRUE(GuideCacheFile::exists("channels\\111", "c111"));
    EXPECT_FALSE(Guide::cacheGuide()); // nothing dirty
}

TEST_F(GuideCache, AFailedWriteKeepsEverythingUnwrittenDirty)
{
    threeLevels();
    // No walk has run yet in this test, and ofstream creates no folders, so the root must be made
    // before the blocker.
    std::filesystem::create_directories(cacheRoot());
    { std::ofstream blocker(cacheRoot() / "lineups"); } // a file where the folder must go
    EXPECT_FALSE(Guide::cacheGuide());
    EXPECT_TRUE(Guide::isCacheDirty());
    EXPECT_TRUE(lineup(0)->fUncached);
    std::filesystem::remove(cacheRoot() / "lineups");
    EXPECT_TRUE(Guide::cacheGuide());
    EXPECT_FALSE(lineup(0)->fUncached);
}

TEST_F(GuideCache, CacheFileNumbersAndTexts)
{
    const std::pair<const char*, int> numbers[] = {{"-1", -1}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-", 0},
                                                   {"2147483648", INT_MAX}, {"-2147483649", INT_MIN}, {"+3", 3}};
    for (auto [text, value] : numbers)
        EXPECT_EQ(GuideCacheFile::number(text), value) << text;
    // The fifth text is a backslash followed by n, not a line feed. Doubling the backslash in
    // escape is what lets unescape tell the two apart.
    for (const char* text : {"", "plain", "a\nb", "back\\slash", "\\n literal", "end\\"})
        EXPECT_EQ(GuideCacheFile::unescape(GuideCacheFile::escape(text)), text) << text;
    EXPECT_EQ(GuideCacheFile::escape("plain text"), "plain text"); // sound texts keep their bytes
    EXPECT_EQ(GuideCacheFile::lines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
}

// A hand-made cache whose line-ups chain parents thousands deep: line-up i has parent i + 1, and
// the last one either sits under the root or closes the chain into one long loop. Reading the
// first must not recurse through them all, and the loop is cut where it closes.
TEST_F(GuideCache, AChainOfParentsThousandsLongIsReadAndALongLoopIsCut)
{
    constexpr int length = 30000;
    struct Case {
        const char* name;
        int lastParent;
        const char* lastBack; // the "Back to" entry of the last line-up
        int lastEntries;
    };
    for (const Case& c : {Case{"ends under the root", 0, "Back to Guide", 1},
                          Case{"closes a loop", 1, "loading...", 1}}) {
        restartGuide();
        std::filesystem::remove_all(cacheRoot());
        std::filesystem::create_directories(cacheRoot() / "lineups");
        for (int i = 1; i <= length; ++i)
            std::ofstream(cacheRoot() / "lineups" / ("l" + std::to_string(i)))
                << "L" << i << "\n" << i << "\n" << (i < length ? i + 1 : c.lastParent) << "\n0\n";
        GuideLineup* first = lineup(1);
        ASSERT_NE(first, nullptr) << c.name;
        ASSERT_EQ(first->getChannelCount(), 2) << c.name;
        EXPECT_EQ(first->getChannel(0)->name, "Back to L2") << c.name;
        EXPECT_EQ(first->getChannel(1)->name, "Back to Guide") << c.name;
        // Every parent was read on the way, each with its own parent's name.
        GuideLineup* middle = lineup(length / 2);
        ASSERT_NE(middle, nullptr) << c.name;
        EXPECT_EQ(middle->getChannel(0)->name, "Back to L" + std::to_string(length / 2 + 1)) << c.name;
        GuideLineup* last = lineup(length);
        ASSERT_NE(last, nullptr) << c.name;
        ASSERT_EQ(last->getChannelCount(), c.lastEntries) << c.name;
        EXPECT_EQ(last->getChannel(0)->name, c.lastBack) << c.name;
        EXPECT_EQ(last->getChannel(0)->targetLineupId, c.lastParent) << c.name;
        EXPECT_FALSE(last->fChannelsUncached || last->getChannel(0)->fUncached) << c.name;
    }
}
