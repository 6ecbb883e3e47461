// The guide's records: line-up answers, "Back to" entries, packages, programmes, bookmarks and
// the guide's own state.
#include "GuideTestSupport.h"

#include "BookmarkType.h"
#include "GuideCacheFile.h"

#include <climits>

using namespace guide_testing;

namespace {

// Builds service answers as protocol objects, hands them to the guide's callbacks and checks the
// records and guide state that result. Each test starts from a freshly initialised Guide; the
// ProgrammeWindow loops also restart it per case, because a second answer for a line-up keeps
// entries of the first. package() makes the channel packages that deliverLineup passes along.
// ProgrammeWindow prepares channels that already have a stream address, which leaves missing
// programme windows as the reason to ask.
ChannelPackageMapType* package(const char* name, const char* ids, int preview)
{
    auto* p = new ChannelPackageMapType();
    p->setPackageName(name);
    p->setIdList(ids);
    p->setPreviewChannelId(preview);
    return p;
}

} // namespace

// Adds nothing to GuideTest; it gives these tests a suite of their own and serves as the base of
// ProgrammeWindow.
class GuideModel : public GuideTest {};

TEST_F(GuideModel, BackEntriesCloseEveryLineupThatHasAParent)
{
    deliverLineup(0, -1, {{10, "News", 1, true}, {101, "Zorvetta News", 11}});
    deliverLineup(10, 0, {{102, "Weather", 12}, {11, "Local", -1, true}});
    deliverLineup(11, 10, {{111, "City"}});
    deliverLineup(77, 76, {{771, "Orphan"}}); // its parent is known nowhere
    struct Case {
        int lineup;
        std::vector<std::tuple<int, int, std::string>> back; // id, target, name
    };
    // The made-up id is the line-up id times 1000 plus the step upwards: 11 * 1000 + 1 = 11001
    // leads to the direct parent 10, and 11002 one level further to the root. Line-up 77 knows its
    // parent's id but not its name, so the entry shows "loading...".
    const Case cases[] = {
        {0, {}},
        {10, {{10001, 0, "Back to Guide"}}},
        {11, {{11001, 10, "Back to News"}, {11002, 0, "Back to Guide"}}},
        {77, {{77001, 76, "loading..."}}},
    };
    for (const Case& c : cases) {
        GuideLineup* l = lineup(c.lineup);
        ASSERT_NE(l, nullptr) << c.lineup;
        // "Back to" entries come after the real ones. Line-up 11 has three entries, two of them
        // leading back, so first is 1 and index 0 must be an ordinary channel.
        const int first = l->getChannelCount() - static_cast<int>(c.back.size());
        for (int i = 0; i < first; ++i)
            EXPECT_FALSE(l->getChannel(i)->fBack) << c.lineup;
        for (size_t k = 0; k < c.back.size(); ++k) {
            GuideChannel* e = l->getChannel(first + static_cast<int>(k));
            EXPECT_TRUE(e->fBack);
            EXPECT_EQ(e->id, std::get<0>(c.back[k])) << c.lineup;
            EXPECT_EQ(e->targetLineupId, std::get<1>(c.back[k])) << c.lineup;
            EXPECT_EQ(e->name, std::get<2>(c.back[k])) << c.lineup;
            // An entry that leads back opens a line-up without being flagged as a folder, so code
            // looking for entries that navigate has to test fBack as well.
            EXPECT_FALSE(e->fFolder || e->fPremium || e->fOnDemand);
        }
    }
    EXPECT_EQ(lineup(11)->name, "Local");
    // Made-up ids of very large line-up ids stay in the int range.
    EXPECT_EQ(Guide::backEntryId(3'000'000, 1), INT_MAX);
    EXPECT_EQ(Guide::backEntryId(-3'000'000, 2), INT_MIN);
}

TEST_F(GuideModel, ASecondAnswerKeepsTheEntriesItRepeatsAndPointsThemAtTheNewLineup)
{
    deliverLineup(0, -1, {{1, "One", 1, false, true}, {2, "Two", 2, false, true}, {3, "Three", 3}});
    GuideLineup* first = lineup(0);
    // These pointers are used again after the second answer. That works for 1 and 3 because the
    // answer repeats them; an entry it leaves out, like 2, is gone from the new line-up.
    GuideChannel* one = first->getChannelById(1);
    GuideChannel* three = first->getChannelById(3);
    deliverDetail(0, 1, {{"Show", epoch(), 1800}}, "rtsp://one");
    deliverDetail(0, 3, {}, "rtsp://three");
    // Taken directly before the second answer, so that the rise checked below is caused by that
    // answer and not by the details delivered above.
    const uint64_t revision = Guide::getRevision();
    // Changes one thing per entry: 3 moves to the front and turns premium, 1 gets a new name, 2 is
    // missing and 4 is new.
    deliverLineup(0, -1, {{3, "Three", 3, false, false, true}, {1, "One again", 1, false, true}, {4, "Four", 4}});
    GuideLineup* second = lineup(0);
    EXPECT_GT(Guide::getRevision(), revision);
    ASSERT_EQ(second->getChannelCount(), 3);
    EXPECT_EQ(second->getChannel(1), one); // the same object, with its programmes
    EXPECT_EQ(one->name, "One again");
    EXPECT_EQ(one->getProgramCount(), 1);
    EXPECT_EQ(one->url, "rtsp://one");
    EXPECT_EQ(one->lineup, second);
    EXPECT_EQ(second->getChannel(0), three);
    EXPECT_TRUE(three->url.empty()); // it turned premium
    EXPECT_EQ(three->lineup, second);
    EXPECT_EQ(second->getChannelById(2), nullptr);
    // Reused entries take the new count too, not just the new one. The line-up has no parent, so
    // no "Back to" entry adds to the 3.
    for (const auto& c : second->channels)
        EXPECT_EQ(c->lineupSize, 3);
    // The playing channel's line-up is read through the entry's pointer: never a freed one.
    Guide::setCurrentChannel(one, false);
    EXPECT_EQ(Guide::getCurrentChannel(false)->lineupId, 0);
}

TEST_F(GuideModel, PackageMembershipIsOneWholeItemOfTheList)
{
    // The lists are chosen to catch a plain text search: "12,23" contains the character 2, yet
    // channel 2 belongs to "b", and 1 is merely the beginning of 12. Channel 12 stands in both
    // lists and the first package wins. The empty list of "c" must not claim channel 0, although 0
    // is its preview id.
    deliverLineup(0, -1, {{2, "Two"}}, {package("a", "12,23", 12), package("b", "12,2", 2), package("c", "", 0)});
    GuideLineup* root = lineup(0);
    const std::pair<int, const char*> cases[] = {{2, "b"}, {12, "a"}, {23, "a"}, {1, ""}, {0, ""}, {-1, ""}};
    for (auto [id, name] : cases)
        EXPECT_EQ(root->getPkgNameById(id), name) << id;
    // Both lookups must give the same object, not an equal copy.
    EXPECT_EQ(Guide::getChannelPackageMap("b"), root->getChannelPackageMap("b"));
    EXPECT_EQ(Guide::getChannelPackageMap(0, 23)->packageName, "a");
    EXPECT_EQ(Guide::getChannelPackageMap("none"), nullptr);
}

TEST_F(GuideModel, AddProgramKeepsOneProgrammePerStartInOrder)
{
    GuideChannel c;
    c.fHasProgramData = true;
    struct Step {
        int start;
        const char* name;
        bool stored;
    };
    // Four programmes are accepted but three remain: "a2" has the same start as "a" and replaces
    // it, which still counts as stored. The starts arrive as 300, 100, 200 and must end up
    // ascending. A start of -1 is refused.
    const Step steps[] = {{300, "c", true}, {100, "a", true}, {200, "b", true}, {100, "a2", true}, {-1, "x", false}};
    for (const Step& s : steps) {
        auto* p = new GuideProgram();
        p->startTime = s.start;
        p->duration = 100;
        p->name = s.name;
        EXPECT_EQ(c.addProgram(p), s.stored) << s.name;
    }
    ASSERT_EQ(c.getProgramCount(), 3);
    EXPECT_EQ(c.getProgram(0)->name, "a2");
    EXPECT_EQ(c.getProgram(1)->name, "b");
    EXPECT_EQ(c.getProgram(2)->name, "c");
    // The test never sets channel, so addProgram has to link the programme to its owner.
    EXPECT_EQ(c.getProgram(0)->channel, &c);
    EXPECT_FALSE(c.addProgram(nullptr));
}

TEST_F(GuideModel, GetProgramsAnswersWhatOverlapsTheWindow)
{
    GuideChannel c;
    c.fHasProgramData = true;
    // The programmes cover 0 to 2000 without a break, then leave a gap up to 3000.
    for (auto [start, length] : {std::pair{0, 1000}, {1000, 500}, {1500, 500}, {3000, 1000}}) {
        auto* p = new GuideProgram();
        p->startTime = start;
        p->duration = length;
        c.addProgram(p);
    }
    struct Case {
        int start, length;
        std::vector<int> starts; // empty: null
    };
    // A programme counts when it starts before the window ends and ends after the window starts.
    // The window 1900 to 3900 thus gets the one running from 1500 to 2000 and the one from 3000,
    // while 2000 to 2900 gets none, since an end at 2000 is already outside. A negative start or
    // length also gives none.
    const Case cases[] = {
        {0, 1800, {0, 1000, 1500}},   // from the start
        {500, 200, {0}},              // covered by one
        {900, 700, {0, 1000, 1500}},  // ends inside, then starts inside
        {2000, 900, {}},              // in the gap
        {1900, 2000, {1500, 3000}},
        {-1, 100, {}},
        {0, -5, {}},
    };
    for (const Case& k : cases) {
        auto found = c.getPrograms(k.start, k.length);
        std::vector<int> starts;
        if (found) {
            for (GuideProgram* p : *found)
                starts.push_back(p->startTime);
        }
        EXPECT_EQ(starts, k.starts) << k.start << "+" << k.length;
        // Finding nothing must be answered with null, not with an empty list, so callers have to
        // test the pointer before they walk the result.
        if (k.starts.empty()) {
            EXPECT_EQ(found, nullptr);
        }
    }
    // The four programmes are still stored; the cleared flag alone makes the same question answer
    // null.
    c.fHasProgramData = false;
    EXPECT_EQ(c.getPrograms(0, 1800), nullptr);
}

TEST_F(GuideModel, AddBlockWidensTheBlockItTouches)
{
    GuideChannel c;
    c.addBlock(0, 100);
    EXPECT_TRUE(c.getRequestedBlocks().empty()); // no programme data: nothing kept
    c.fHasProgramData = true;
    // This block grows step by step: {120, 180} changes nothing, {200, 300} makes it {100, 300}
    // and {50, 150} makes it {50, 300}. The block at 500 touches nothing and stays separate.
    c.addBlock(100, 200);
    c.addBlock(120, 180); // inside
    c.addBlock(200, 300); // touches the end
    c.addBlock(50, 150);  // holds the start? no: holds the block's start inside, ends inside
    c.addBlock(500, 600);
    const std::vector<GuideChannel::Block> expected{{50, 300}, {500, 600}};
    EXPECT_EQ(c.getRequestedBlocks(), expected);
}

// The programme check: which entries are asked for, over which window.
class ProgrammeWindow : public GuideModel {
protected:
    // A line-up of n channels with programme data and URLs (so only missing windows count).
    GuideLineup* channels(int n)
    {
        std::vector<Entry> entries;
        for (int i = 0; i < n; ++i)
            entries.push_back({100 + i, "C" + std::to_string(i), i + 1, false, true});
        // With parent -1 the line-up gets no "Back to" entries, so it holds exactly n channels and
        // the indexes expected by the tests match.
        deliverLineup(5, -1, entries);
        GuideLineup* l = lineup(5);
        for (auto& c : l->channels)
            c->url = "rtsp://x";
        return l;
    }
    // Collects indexes in list order, not in the order of the requests, so expected lists are
    // written ascending even where the range wraps.
    static std::vector<int> pending(GuideLineup* l)
    {
        std::vector<int> indexes;
        for (int i = 0; i < l->getChannelCount(); ++i)
            if (l->getChannel(i)->fDetailPending)
                indexes.push_back(i);
        return indexes;
    }
};

TEST_F(ProgrammeWindow, TheEntriesAroundTheSelectionAreAskedForWrappingTheList)
{
    struct Case {
        int count, top, selected;
        std::vector<int> indexes;
    };
    // With 6 rows, up to twice as many entries are asked for: from six before the selected one to
    // five after it, modulo the list length. In the second case top 10 plus row 2 selects 12,
    // giving 6 to 17; in the first, -6 to -1 wrap to 14 to 19. A list shorter than 12 is asked for
    // whole, each entry once.
    const Case cases[] = {
        {20, 0, 0, {0, 1, 2, 3, 4, 5, 14, 15, 16, 17, 18, 19}},
        {20, 10, 2, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        // More entries than rows but fewer than twice as many: the first index wraps.
        {7, 6, 5, {0, 1, 2, 3, 4, 5, 6}},
        {3, 0, 0, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        // Without a restart the entries with the same ids would be kept from the previous case,
        // along with their pending flags.
        Guide::cleanup();
        ASSERT_TRUE(Guide::init());
        GuideLineup* l = channels(c.count);
        l->checkProgramData(epoch(), 3600, c.top, 6, c.selected);
        EXPECT_EQ(pending(l), c.indexes) << c.count << " " << c.top << " " << c.selected;
    }
}

TEST_F(ProgrammeWindow, AShortMissingPartIsAskedForAsThreeHoursInItsDirection)
{
    const int now = epoch();
    struct Case {
        const char* name;
        GuideChannel::Block block; // already requested; {0, 0} for none
        GuideChannel::Block asked;
    };
    // The visible window is now to now + 3600. With data up to now + 300 the missing 3300 seconds
    // are stretched forward to 10800; with data from now + 3000 on, the request ends there and
    // reaches back to now - 7800. Data up to now + 4000 covers the window, so nothing is asked.
    const Case cases[] = {
        {"nothing requested", {0, 0}, {now, now + 10800}},
        {"the start is there", {now - 100, now + 300}, {now + 300, now + 300 + 10800}},
        {"the end is there", {now + 3000, now + 9000}, {now + 3000 - 10800, now + 3000}},
        {"covered", {now - 100, now + 4000}, {0, 0}},
    };
    for (const Case& c : cases) {
        Guide::cleanup();
        ASSERT_TRUE(Guide::init());
        GuideLineup* l = channels(1);
        GuideChannel* e = l->getChannel(0);
        if (c.block.second != 0)
            e->requestedBlocks.push_back(c.block);
        l->checkProgramData(now, 3600, 0, 1, 0);
        const auto& blocks = e->getRequestedBlocks();
        const bool asked = c.asked.second != 0;
        EXPECT_EQ(e->fDetailPending, asked) << c.name;
        if (asked) {
            bool found = false;
            // Tests for containment, not equality, because a requested window that touches an
            // existing block may have been merged with it.
            for (const auto& b : blocks)
                found = found || (b.first <= c.asked.first && c.asked.second <= b.second);
            EXPECT_TRUE(found) << c.name;
        }
    }
}

TEST_F(ProgrammeWindow, BackEntriesPendingEntriesAndPlaceholdersAreNotAskedFor)
{
    deliverLineup(0, -1, {{1, "Folder", 1, true}});
    deliverLineup(1, 0, {{11, "Radio"}, {12, "Clip", -1, false, false, false, true}});
    GuideLineup* l = lineup(1);
    // With addresses present, a missing stream address can't be the reason for a request.
    l->getChannel(0)->url = "rtsp://radio";
    l->getChannel(1)->url = "rtsp://clip";
    l->checkProgramData(epoch(), 3600, 0, 6, 0);
    EXPECT_TRUE(l->getChannel(0)->fDetailPending); // no placeholder yet: one is made now
    EXPECT_NE(l->getChannel(0)->placeholder, nullptr);
    EXPECT_FALSE(l->getChannel(2)->fDetailPending); // "Back to Guide"
    // Pending entries and those with a placeholder need nothing more.
    for (auto& c : l->channels)
        c->fDetailPending = false;
    // Sets up one entry that is pending and one that is not, so the next check must leave both as
    // they are and answer true.
    l->getChannel(0)->fDetailPending = true;
    EXPECT_TRUE(l->checkProgramData(epoch(), 3600, 0, 6, 0));
    EXPECT_FALSE(l->getChannel(1)->fDetailPending);
}

TEST_F(GuideModel, DetailAnswersFillProgrammesDescriptionsAndStreamAddresses)
{
    deliverLineup(0, -1, {{1, "News", 1, false, true}, {2, "Radio"}});
    const int now = epoch();
    deliverDetail(0, 1, {{"Morning", now, 1800}, {"Noon", now + 1800, 1800}}, "rtsp://news", 600, "Daily news");
    deliverDetail(0, 2, {}, "rtsp://radio", 0, "Talk");
    GuideChannel* news = lineup(0)->getChannelById(1);
    EXPECT_EQ(news->getProgramCount(), 2);
    EXPECT_EQ(news->description, "Daily news");
    EXPECT_EQ(news->url, "rtsp://news");
    // The lifetime is relative to the arrival of the answer and getTime counts milliseconds, hence
    // the division. Radio's lifetime of 0 gives -1 below, not the current time.
    EXPECT_EQ(news->urlExpiry, static_cast<int>(Utils::getTime() / 1000) + 600);
    EXPECT_TRUE(news->fDetailLoaded && news->fUncached && news->fProgramsLoaded);
    GuideChannel* radio = lineup(0)->getChannelById(2);
    // Radio has no programme data, so its description is carried by a placeholder programme
    // instead.
    ASSERT_NE(radio->placeholder, nullptr);
    EXPECT_EQ(radio->placeholder->description, "Talk");
    EXPECT_EQ(radio->urlExpiry, -1);
    EXPECT_TRUE(Guide::isCacheDirty());
}

TEST_F(GuideModel, BookmarkPathsNameFoldersByIdOnly)
{
    struct Case {
        const char* path;
        bool parsed;
        int lineupId, channelId;
        bool alert;
    };
    // The last id is the channel and the one before it the line-up; a single id, as in "Menu/@5",
    // means a channel of line-up 0. A folder given by name fails with an alert, a path without
    // steps fails silently.
    const Case cases[] = {
        {"Menu/@12/@34", true, 12, 34, false},
        {"Menu/@5", true, 0, 5, false},
        {"Menu/News/@5", false, 0, 0, true},
        {"Menu/@12/Sport", false, 0, 0, true},
        {"Menu", false, -1, 0, false},
        {"Menu/", false, -1, 0, false},
    };
    for (const Case& c : cases) {
        const size_t alerts = boxes.records().size();
        // 99 appears in none of the cases, so a value the parser forgot to write would show up.
        // After a failed parse the values are not compared.
        int lineupId = 99;
        int channelId = 99;
        EXPECT_EQ(Guide::parseBookmark(lineupId, channelId, c.path), c.parsed) << c.path;
        if (c.parsed) {
            EXPECT_EQ(lineupId, c.lineupId) << c.path;
            EXPECT_EQ(channelId, c.channelId) << c.path;
        }
        EXPECT_EQ(boxes.records().size(), alerts + (c.alert ? 1 : 0)) << c.path;
        if (c.alert) {
            EXPECT_EQ(boxes.records().back().text,
                      "Unable to parse bookmark! Path contains hardcoded channel/folder name!");
            EXPECT_EQ(boxes.records().back().caption, "Bookmark Error");
        }
    }
    // The folders on the way are known (not loaded), so a jump can reach them.
    EXPECT_TRUE(Guide::jump(12, 34));
    EXPECT_EQ(Guide::getLineupId(), 12);
    EXPECT_EQ(Guide::getParentLineupId(), 0);
}

TEST_F(GuideModel, GuideStateOperations)
{
    Guide::setSelectedTime(100, 200, 300);
    // -1 leaves the stored value as it is, so 100 and 300 survive. 0 is a real time and does
    // overwrite, as the next call shows.
    Guide::setSelectedTime(-1, -1, -1);
    EXPECT_EQ(Guide::getSelectedTime(), 100);
    EXPECT_EQ(Guide::getSelectedEndTime(), 300);
    Guide::setSelectedTime(0, 0, 0);
    EXPECT_EQ(Guide::getSelectedBeginTime(), 0);
    // No entry or bookmark has named line-up 42 here, so the jump is refused and must leave no
    // target behind.
    EXPECT_FALSE(Guide::jump(42, 1));
    EXPECT_EQ(Guide::getJumpLineupId(), -1);
    deliverLineup(0, -1, {{1, "One", 1}, {2, "Two", 2, false, false, true}});
    // The second argument selects one of two separate slots; setting the one for true must not
    // disturb the other.
    Guide::setCurrentChannel(lineup(0)->getChannel(0), false);
    Guide::setCurrentChannel(lineup(0)->getChannel(1), true);
    EXPECT_EQ(Guide::getCurrentChannel(false)->name, "One");
    EXPECT_EQ(Guide::getCurrentChannel(true)->name, "Two");
    EXPECT_EQ(Guide::getLineupView(3), Guide::getLineupView(3));
    // Idle unless a navigation key is held while the guide or the streaming screen is shown.
    const std::tuple<ScreenType, bool, bool> idleCases[] = {
        {SCREEN_GUIDE, true, false}, {SCREEN_STREAMING, true, false}, {SCREEN_MAIN_MENU, true, true},
        {SCREEN_GUIDE, false, true}};
    for (auto [screen, held, idle] : idleCases) {
        Utils::setCurrentScreen(screen);
        Guide::setKeydown(held);
        EXPECT_EQ(Guide::isIdle(), idle) << screen << held;
    }
    Guide::setKeydown(false);
    Utils::setCurrentScreen(SCREEN_NONE);
    // TearDown calls cleanup again after this, so it has to cope with a guide that is already
    // cleared.
    Guide::cleanup();
    EXPECT_EQ(Guide::getCurrentChannel(false), nullptr);
    EXPECT_EQ(Guide::getLineupId(), -1);
    EXPECT_TRUE(Guide::isIdle());
    EXPECT_FALSE(Guide::shouldRender());
}

TEST_F(GuideModel, OnePreviewRecordPerChannelUpdatedInPlace)
{
    auto preview = [](const char* name) {
        auto* detail = new LineupDetailType();
        detail->setId(301);
        detail->setName(name);
        auto* answer = new LineupDetailResponseType();
        answer->addLineupDetail(detail);
        auto* data = new CallbackData();
        data->response = new SimpleResponseType();
        data->response->setLineupDetailResponse(answer);
        Guide::onPreviewChannelLineupDetailResponseSuccess(data);
    };
    preview("Old");
    // Kept across the second answer: whoever holds this pointer must see the new name, so the
    // record may not be replaced by another object.
    ChannelInfo* held = Guide::findPreviewChannel(301);
    ASSERT_NE(held, nullptr);
    preview("New");
    EXPECT_EQ(Guide::findPreviewChannel(301), held);
    EXPECT_EQ(held->name, "New");
    EXPECT_EQ(Guide::findPreviewChannel(302), nullptr);
}

TEST_F(GuideModel, FailedLineupsTellAnUnauthorizedUserAndFreeTheirData)
{
    for (int code : {15001, 500}) {
        const size_t alerts = boxes.records().size();
        // Made anew in each round and never deleted here, because the callback takes it over and
        // frees it.
        auto* data = new CallbackData();
        data->data = Guide::lineupRequestData(0, -1);
        data->exception = new ExceptionType();
        data->exception->setErrorCode(code);
        Guide::onLineupResponseException(data);
        EXPECT_EQ(boxes.records().size(), alerts + (code == 15001 ? 1 : 0)) << code;
    }
    EXPECT_EQ(boxes.records().back().text, "Unauthorized user. Zorvetta will now exit.");
    // Neither data nor an exception is set on these two, and the callbacks must cope with that.
    Guide::onIgnoredException(new CallbackData());
    GuideLineup::onLineupDetailResponseException(new CallbackData());
}

TEST_F(GuideModel, AMenuAnswerWritesTheBookmarksThatParsedAndForgetsOlderOnes)
{
    // Index 2 is where the new answer has its unreadable path, so nothing would overwrite this
    // older file.
    ASSERT_TRUE(GuideCacheFile::write("menu", "mi2", "Menu/@9\nOld"));
    auto* answer = new LineupResponseType();
    const char* paths[] = {"Menu/@1", "Menu/@2", "Menu/Bad", "Menu/@4", "Menu/@10/@5"};
    for (const char* path : paths) {
        auto* b = new BookmarkType();
        b->setPath(path);
        b->setName(path + 5);
        answer->addBookmark(b);
    }
    std::vector<Bookmark*>* seen = nullptr;
    // The menu has not arrived yet, so the callback is kept and runs when the answer is handled
    // below.
    Guide::getMenuItems([&](std::vector<Bookmark*>* items) { seen = items; });
    auto* data = new CallbackData();
    data->response = new SimpleResponseType();
    data->response->setLineupResponse(answer);
    Guide::onMenuResponseSuccess(data);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->size(), 4u);
    // The count covers all 5 answered paths, not the 4 that parsed, since the files keep the index
    // from the answer. With a count of 4, reading back would stop before mi4; with mi2 left in
    // place, it would bring back the old bookmark.
    EXPECT_EQ(GuideCacheFile::read("menu", "mc").value_or(""), "5");
    for (int i : {0, 1, 3, 4})
        EXPECT_TRUE(GuideCacheFile::exists("menu", "mi" + std::to_string(i))) << i;
    EXPECT_FALSE(GuideCacheFile::exists("menu", "mi2"));
    Guide::cleanup();
    ASSERT_TRUE(Guide::init());
    std::vector<Bookmark*>* read = Guide::getMenuItems(nullptr);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->size(), 4u);
    // Index 3 of the list comes from mi4, because the missing mi2 is skipped and the later items
    // move up.
    EXPECT_EQ((*read)[3]->lineupId, 10);
    EXPECT_EQ((*read)[3]->channelId, 5);
    EXPECT_EQ((*read)[3]->name, "@10/@5");
}

TEST_F(GuideModel, IncrementingTheFirstChannelPlaysTheNextFreeOne)
{
    deliverLineup(0, -1, {{1, "First", 1}, {2, "Premium", 2, false, false, true}, {3, "Free", 3}});
    GuideChannel* first = lineup(0)->getChannel(0);
    first->lineupSize = 0; // as read from the cache at position 0
    Guide::setCurrentChannel(first, false);
    // The move succeeds although the result is null, so the new channel has to be read from the
    // guide's state. Channel 2 is premium and is passed over.
    EXPECT_EQ(Guide::incrementCurrentChannel(), nullptr);
    EXPECT_EQ(Guide::getCurrentChannel(false)->channelId, 3);
    EXPECT_EQ(Guide::getJumpChannelId(), 3);
    // Any other position leaves the playing channel alone.
    EXPECT_EQ(Guide::incrementCurrentChannel(), nullptr);
    EXPECT_EQ(Guide::getCurrentChannel(false)->channelId, 3);
}
