/*
 * Drives an activity zone on a virtual clock and a simulated window system, then reads back its
 * window, child controls and pixels. The fixture prepares the window, callback table, fonts and
 * pictures, and makeZone puts a zone into a screen of the wanted width. Setters change the zone's
 * state at once, but in auto-hide style its window follows at the next render, so those tests
 * render before they look. Time moves through runTo, which also pumps messages, so that due
 * callbacks reach the window procedure, and the requests they cause are recorded in posted.
 */
#include "ActivityZone.h"

#include "Callback.h"
#include "Events.h"
#include "GuideView.h"
#include "ProgressBar.h"
#include "TextBox.h"
#include "WidgetTestSupport.h"

#include "plat/Input.h"
#include "plat/MessageLoop.h"
#include "plat/Png.h"
#include "plat/Presentation.h"
#include "plat/Window.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <memory>
#include <vector>

namespace {

// A screen whose one layout is the area of a streaming layout of that width.
class ZoneScreen : public Screen {
public:
    ZoneScreen(int w, int h) : Screen("ZoneScreen"), layoutWidth(w), layoutHeight(h) {}

private:
    // The orientation is ignored, so selectLayout gives the same area for every one.
    Layout* createLayout(OrientationType) override { return new Layout(layoutWidth, layoutHeight); }
    int layoutWidth;
    int layoutHeight;
};

// A main window of the application's class on the virtual clock (its procedure runs due timed
// callbacks and writes down every tap and render request), fonts, skin pictures, and a screen
// to make zones in.
// The zone at each width of its container: its background pictures and its description's width.
struct ZoneWidth {
    int screenWidth;
    ImageType background, noLogo;
    int descriptionWidth;
};
// The description starts at x 60 in both: it ends at 60 + 160 = 220 of 240, or at 60 + 240 = 300
// of 320, leaving 20 pixels at the right either way.
const ZoneWidth zoneWidths[] = {
    {240, IMAGE_ACTIVITY_PORTRAIT, IMAGE_ACTIVITY_AREA_NO_LOGO_PORTRAIT, 160},
    {320, IMAGE_ACTIVITY_LANDSCAPE, IMAGE_ACTIVITY_AREA_NO_LOGO_LANDSCAPE, 240},
};

struct ActivityZoneTest : ::testing::Test {
    struct Posted {
        unsigned message;
        plat::WPARAM wParam;
        plat::LPARAM lParam;
    };
    // Static because the window procedure is a plain function without a fixture to reach. It
    // therefore outlives each test, and SetUp empties it.
    static inline std::vector<Posted> posted;

    static plat::LRESULT procedure(plat::HWND w, unsigned m, plat::WPARAM wp, plat::LPARAM lp)
    {
        if (m == EVENT_CALLBACK && wp) {
            Callback::runDue(wp);
            return 0;
        }
        if (m == EVENT_TAP || m == EVENT_RENDER)
            posted.push_back({m, wp, lp});
        // No drawing follows a render request here, so the flag is cleared as soon as the request
        // arrives.
        if (m == EVENT_RENDER)
            Events::setRendering(false);
        return plat::defWindowProc(w, m, wp, lp);
    }

    void SetUp() override
    {
        plat::resetWindowing();
        // The virtual clock must be in place before tickCount is read below, or the application's
        // start time would come from another clock than the one the tests advance.
        plat::useClock(&clock);
        savedStart = Utils::appStartTime;
        Utils::appStartTime = static_cast<long>(plat::tickCount());
        plat::WindowClass wc;
        wc.name = "Zorvetta";
        wc.procedure = procedure;
        ASSERT_TRUE(plat::registerClass(wc));
        window = plat::createWindow(0, "Zorvetta", "Zorvetta", plat::WS_VISIBLE, plat::CW_USEDEFAULT,
                                    plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        Utils::mainWnd = window;
        Events::setWindow(window);
        // Timed callbacks arrive as messages to this window, so the table can be set up only once
        // the window exists.
        ASSERT_TRUE(Callback::initCallbacks(window));
        ASSERT_TRUE(FontManager::init(widget_testing::fontWindow()));
        ASSERT_TRUE(ImageManager::init());
        ImageManager::setDC(&dc);
        Utils::setDrawDC(&dc);
        posted.clear();
    }
    void TearDown() override
    {
        screen.reset(); // the zones go before the window and the callback table
        Callback::cleanupCallbacks();
        // Messages still queued are delivered while the window and its procedure exist, before the
        // windowing is reset.
        plat::pumpUntilIdle();
        Utils::setDrawDC(nullptr);
        FontManager::cleanup();
        ImageManager::cleanup();
        Utils::mainWnd = nullptr;
        Events::setWindow(nullptr);
        Events::setRendering(false);
        plat::resetWindowing();
        // The clock is a member of the fixture, so it must be unhooked before the fixture is
        // destroyed.
        plat::useClock(nullptr);
        Utils::appStartTime = savedStart;
    }

    // A zone made as the streaming layouts make it, in a screen of that width.
    ActivityZone* makeZone(int screenWidth, const std::string& name = "Activity Zone P", int y = 179)
    {
        // A second call reuses the screen, so several zones can share it and the first call's
        // width decides its layout. A test that wants another width resets the screen first.
        if (!screen) {
            screen = std::make_unique<ZoneScreen>(screenWidth, 188);
            EXPECT_TRUE(screen->selectLayout(ORIENTATION_PORTRAIT));
        }
        // The cast gives null both when no control was made and when it is of another type, so
        // callers assert the result. The height of 90 is only a request, as the zone takes its
        // background's height.
        return dynamic_cast<ActivityZone*>(Control::createControl(CONTROL_ACTIVITY_ZONE, name, 0, y, screenWidth, 90,
                                                                  screen.get(), nullptr, -1));
    }
    // A mini guide in the screen for the zone (the zone does not own it).
    GuideView* addGuide(ActivityZone& zone)
    {
        auto* view = new GuideView();
        view->name = "mini guide";
        EXPECT_TRUE(screen->addControl(view));
        zone.setGuideView(view);
        return view;
    }
    int render(ActivityZone& zone) { return zone.renderControl(&dc, 0); }
    bool windowShown(const ActivityZone& zone) const { return plat::isWindowVisible(zone.getWindow()); }
    // This is a reference to the window's surface and not a copy, so it must not be kept past the
    // life of the zone. The zone must have its window by then.
    const plat::Surface& windowPixels(const ActivityZone& zone) const { return *plat::windowSurface(zone.getWindow()); }
    int renderRequests() const
    {
        int n = 0;
        for (const Posted& p : posted)
            n += p.message == EVENT_RENDER;
        return n;
    }
    void runTo(int64_t ms)
    {
        // The argument is a point on the clock and not a length: runTo(15000) after runTo(10000)
        // advances by 5000. Targets must therefore not go backwards within a test.
        clock.advance(ms - clock.milliseconds());
        plat::pumpUntilIdle();
    }
    static Bitmap* skinBitmap(ImageType type)
    {
        // Keeps each loaded image until the process ends, so that the bitmap pointers handed out
        // stay valid after the call. Growing the vector moves the owning pointers, not the images.
        static std::vector<std::unique_ptr<Image>> kept;
        kept.emplace_back(ImageManager::getImage(type));
        return kept.back()->getBitmap();
    }

    plat::VirtualClock clock;
    // Declared before the device context, which is built on it and so must be constructed later
    // and destroyed earlier.
    plat::Surface surface{320, 320};
    plat::DeviceContext dc{surface};
    plat::HWND window = nullptr;
    long savedStart = 0;
    std::unique_ptr<ZoneScreen> screen;
};

TEST_F(ActivityZoneTest, TakesThePicturesAndBoxesOfItsContainersWidth)
{
    for (const ZoneWidth& c : zoneWidths) {
        SCOPED_TRACE(c.screenWidth);
        // Dropping the screen takes the previous zone with it, and makeZone then builds a new
        // container of this row's width.
        screen.reset();
        ActivityZone* zone = makeZone(c.screenWidth, "Activity Zone L");
        ASSERT_NE(zone, nullptr);
        const Bitmap* background = skinBitmap(c.background);
        EXPECT_EQ(zone->getWidth(), background->hBitmap->width) << "the zone takes its background's size";
        EXPECT_EQ(zone->getHeight(), background->hBitmap->height);
        EXPECT_EQ(zone->getDescriptionText()->getWidth(), c.descriptionWidth);
        EXPECT_EQ(zone->getDescriptionText()->getRelX(), 60);
        // The bar sits flush with the bottom edge: its top plus its own height is the zone's
        // height.
        EXPECT_EQ(zone->getProgressBar()->getRelY(), zone->getHeight() - zone->getProgressBar()->getHeight());
        // The message box: at (10, 30), ten short of the zone's width and 50 high, whatever the
        // zone's height.
        const TextBox* message = zone->getZoneTextBox();
        EXPECT_EQ(message->getRelX(), 10);
        EXPECT_EQ(message->getRelY(), 30);
        // In a zone 240 wide this is 230, so the box runs from x 10 exactly to the right edge.
        EXPECT_EQ(message->getWidth(), zone->getWidth() - 10);
        EXPECT_EQ(message->getHeight(), 50);
        // The children carry the last part of the zone's name, here L, which keeps them apart from
        // those of other zones in the same screen.
        for (const char* child : {"ActivityZoneBg L", "ActivityZoneBgNoLogo L", "description L", "num L",
                                  "progress bar L", "ActivityZoneTextBox L"})
            EXPECT_NE(screen->getControl(child), nullptr) << child;
        EXPECT_EQ(plat::windowText(zone->getWindow()), "ActivityZone");
        EXPECT_EQ(plat::parentWindow(zone->getWindow()), window);
        EXPECT_FALSE(windowShown(*zone)) << "made hidden";
        EXPECT_EQ(ActivityZone::getCurrent(), zone);

        zone->setNoLogoBackground(true);
        zone->setStyle(ActivityZone::ACTIVE_ALWAYS);
        ASSERT_GE(render(*zone), 0);
        // The point (2, 2) lies outside the message box, which starts at (10, 30), and no number
        // has been set, so the bare background shows there.
        EXPECT_EQ(widget_testing::colorAt(windowPixels(*zone), 2, 2),
                  widget_testing::colorAt(*skinBitmap(c.noLogo)->hBitmap, 2, 2))
            << "the message background is copied to the window";
    }
    ActivityZone loose;
    EXPECT_FALSE(loose.create()) << "no container";
}

TEST_F(ActivityZoneTest, ZonesOfEverySizeLiveInOneScreenUnderTheirOwnNames)
{
    ActivityZone* portrait = makeZone(240, "Activity Zone P");
    // The screen exists already, so this zone joins the first one in it. Its name ends in S, which
    // gives its children names of their own.
    ActivityZone* square = makeZone(240, "Activity Zone S", 98);
    ASSERT_NE(portrait, nullptr);
    ASSERT_NE(square, nullptr);
    EXPECT_NE(portrait->getDescriptionText(), square->getDescriptionText());
    EXPECT_EQ(screen->getControl("description P"), portrait->getDescriptionText());
    EXPECT_EQ(screen->getControl("description S"), square->getDescriptionText());
    portrait->setChannelDesc("News");
    square->setChannelDesc("Sport");
    EXPECT_EQ(portrait->getDescriptionText()->getText(), "News") << "the other zone left it alone";
    EXPECT_EQ(ActivityZone::getCurrent(), square) << "the zone made last";
    portrait->markCurrent();
    EXPECT_EQ(ActivityZone::getCurrent(), portrait);

    portrait->setMiniguideActive(true); // without a mini guide: nothing
    EXPECT_FALSE(portrait->getMiniguideActive());
    addGuide(*portrait);
    portrait->setMiniguideActive(true);
    // The zone is deleted while its mini guide is open, so a time-out is still pending at this
    // moment.
    EXPECT_TRUE(screen->freeControl("Activity Zone P"));
    EXPECT_EQ(ActivityZone::getCurrent(), nullptr) << "a deleted zone is no longer current";
    runTo(60000); // its mini-guide time-out was cancelled with it
    EXPECT_EQ(renderRequests(), 0);
}

TEST_F(ActivityZoneTest, AutoHideShowsTheWindowOnlyWhileSomethingGoesOn)
{
    ActivityZone* zone = makeZone(240);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->getStyle(), ActivityZone::ACTIVE_AUTO_HIDE);
    struct Step {
        int progress;
        bool active;
        bool shown;
        int progressAfter;
    };
    // The rows depend on their order, since each starts from the state the previous one left: -5
    // finds 50 because the first row set it, and 1 starts again from the 0 that the render at 100
    // left behind.
    const Step steps[] = {
        {50, true, true, 50},
        {-5, true, true, 50}, // ignored
        {100, false, false, 0}, // the render hides the zone and the progress starts again
        {1, true, true, 1},
        {99, true, true, 99},
        {0, false, false, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.progress);
        zone->setProgress(s.progress);
        // Checked before the render because activity changes with the progress itself, while the
        // window waits for the render.
        EXPECT_EQ(zone->getActivityZoneActive(), s.active);
        ASSERT_GE(render(*zone), 0);
        EXPECT_EQ(windowShown(*zone), s.shown);
        EXPECT_EQ(zone->getProgress(), s.progressAfter);
        EXPECT_TRUE(zone->getVisibility()) << "auto-hide hides the window, not the control";
    }

    zone->setNoLogoBackground(true);
    EXPECT_FALSE(zone->getMessageActive()) << "the message follows the background at a render";
    render(*zone);
    EXPECT_TRUE(zone->getMessageActive());
    // The progress is 0 after the last step, so the message alone is what shows the window here.
    EXPECT_TRUE(windowShown(*zone));
    zone->setNoLogoBackground(false);
    render(*zone);
    EXPECT_FALSE(windowShown(*zone));

    zone->setStyle(ActivityZone::ACTIVE_ALWAYS);
    render(*zone);
    // Nothing is going on now, neither progress nor message, so it is the style that keeps the
    // window shown.
    EXPECT_TRUE(windowShown(*zone));
    zone->hide(true);
    // Unlike the auto-hide changes above, hide and show act on the window directly, without a
    // render in between.
    EXPECT_FALSE(windowShown(*zone));
    EXPECT_FALSE(zone->getVisibility());
    EXPECT_EQ(render(*zone), 0) << "an invisible control is not drawn";
    EXPECT_FALSE(windowShown(*zone));
    zone->show();
    EXPECT_TRUE(windowShown(*zone));
    EXPECT_TRUE(zone->getVisibility());
}

TEST_F(ActivityZoneTest, TheMiniGuideHidesAfterItsTimeOutWithoutActivity)
{
    ActivityZone* zone = makeZone(240);
    ASSERT_NE(zone, nullptr);
    GuideView* guide = addGuide(*zone);
    zone->setMiniguideTimeout(15000);

    zone->setMiniguideActive(true); // at 0
    EXPECT_TRUE(guide->getVisibility());
    // An open mini guide counts as activity by itself; no progress or message has been set.
    EXPECT_TRUE(zone->getActivityZoneActive());
    runTo(10000);
    // Activity moves the end of the time-out from 15000 to 10000 + 15000 = 25000. The callback
    // armed for 15000 still comes, finds 5000 ms elapsed since the activity, and waits for the
    // rest.
    zone->setActivityTime();
    runTo(15000); // the first check re-arms for the 10000 ms that remain
    EXPECT_TRUE(zone->getMiniguideActive());
    EXPECT_EQ(renderRequests(), 0);
    runTo(24999);
    EXPECT_TRUE(zone->getMiniguideActive());
    runTo(25000);
    EXPECT_FALSE(zone->getMiniguideActive());
    EXPECT_FALSE(guide->getVisibility());
    // Closing asks for one render; the check at 15000 that merely re-armed asked for none.
    EXPECT_EQ(renderRequests(), 1);

    // Without activity it hides after the time-out; opening again starts the time-out again.
    zone->setMiniguideTimeout(5000);
    zone->setMiniguideActive(true); // at 25000
    runTo(28000);
    // Opening an open guide moves its end from 25000 + 5000 = 30000 to 28000 + 5000 = 33000. The
    // next step runs past 30000 to show that the earlier end no longer counts.
    zone->setMiniguideActive(true);
    runTo(32999);
    EXPECT_TRUE(zone->getMiniguideActive());
    runTo(33000);
    EXPECT_FALSE(zone->getMiniguideActive());

    // Hiding the zone closes the mini guide and resets the progress.
    zone->setMiniguideActive(true);
    zone->setProgress(40);
    // The guide was opened at 33000 and the clock has not moved since, so it is hide that closes
    // it and not the time-out.
    zone->hide(false);
    EXPECT_FALSE(zone->getMiniguideActive());
    EXPECT_EQ(zone->getProgress(), 0);
}

TEST_F(ActivityZoneTest, ChannelDataAndTaps)
{
    ActivityZone* zone = makeZone(240);
    ASSERT_NE(zone, nullptr);
    // Only -1 gives an empty text, while 0 is shown as a digit. The -1 comes after 7, so it also
    // proves that an earlier number is wiped.
    const struct {
        int number;
        const char* text;
    } numbers[] = {{7, "7"}, {-1, ""}, {0, "0"}, {123, "123"}};
    for (const auto& n : numbers) {
        zone->setChannelNum(n.number);
        EXPECT_EQ(zone->getNumberText()->getText(), n.text) << n.number;
    }
    zone->setChannelDescOffset(45);
    EXPECT_EQ(zone->getDescriptionText()->getRelX(), 45);
    // The offset moves the description sideways and leaves its top at 0.
    EXPECT_EQ(zone->getDescriptionText()->getRelY(), 0);
    Image* icon = Control::createImage(IMAGE_ACTIVITY_PORTRAIT, "icon", screen.get(), nullptr);
    zone->setChannelIcon(icon);
    // The zone places the icon itself; the test never sets a position for it.
    EXPECT_EQ(icon->getRelX(), 21);
    EXPECT_EQ(icon->getRelY(), 3);
    zone->setZoneText("Loading");
    EXPECT_EQ(zone->getZoneTextBox()->getText(), "Loading");

    zone->show();
    zone->setPosition(0, 179, false);
    EXPECT_EQ(plat::windowRect(zone->getWindow()).top, 179);
    // The tap is given in screen coordinates. With the window's top at 179, the point (30, 191)
    // becomes (30, 12) inside the zone.
    plat::injectTap(30, 179 + 12);
    plat::pumpUntilIdle();
    // Exactly one message also means that none of the setters above led to a recorded render
    // request. The assertion stops the test before posted[0] is read from an empty list.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, static_cast<unsigned>(EVENT_TAP));
    EXPECT_EQ(posted[0].wParam, 512u) << "the zone window's source flag";
    // The x is in the low 16 bits and the y above them: 30 + 12 x 65536 = 786462.
    EXPECT_EQ(posted[0].lParam, 30 | (12 << 16));
}

// Where the zone's picture differs from the one expected, in the area given: the bounds, or nothing.
std::optional<plat::Rect> differences(const plat::Surface& pixels, const plat::Surface& expected,
                                      const plat::Rect& area)
{
    return widget_testing::boundsWhere(pixels, area, [&](int x, int y) {
        // The top byte is forced to FF on both sides, so pixels that differ in alpha alone count
        // as equal: 0x00FFFFFF matches 0xFFFFFFFF. Rows are indexed directly, so the area must lie
        // inside both surfaces.
        return (pixels.row(y)[x] | 0xFF000000u) != (expected.row(y)[x] | 0xFF000000u);
    });
}

// The parts of the zone's picture where they belong, over the background of the zone's width: the
// channel's logo at (21, 3), the number in its 16 x 26 box at the left, the description from x 60,
// the loading progress along the bottom only while 1 to 99 percent; and, with the message
// background, the message inside (10, 30) and (w - 10) x 50.
TEST_F(ActivityZoneTest, EachPartOfThePictureLiesInItsPlace)
{
    for (const ZoneWidth& c : zoneWidths) {
        SCOPED_TRACE(c.screenWidth);
        screen.reset();
        ActivityZone* zone = makeZone(c.screenWidth);
        ASSERT_NE(zone, nullptr);
        // With this style the window is drawn even when nothing is going on, which the bare
        // background check needs.
        zone->setStyle(ActivityZone::ACTIVE_ALWAYS);
        const int w = zone->getWidth();
        const int h = zone->getHeight();
        const plat::Surface& background = *skinBitmap(c.background)->hBitmap;
        const plat::Rect whole{0, 0, w, h};

        ASSERT_GE(render(*zone), 0);
        EXPECT_EQ(differences(windowPixels(*zone), background, whole), std::nullopt) << "the background alone";

        Image* logo = Control::createImage(IMAGE_ICON_FOLDER, "logo", screen.get(), nullptr);
        zone->setChannelIcon(logo);
        ASSERT_GE(render(*zone), 0);
        // A copy, so that drawing the logo into it leaves the background intact as the reference
        // for the later parts.
        plat::Surface withLogo = background;
        plat::DeviceContext onLogo{withLogo};
        // The expected picture is made with the logo's own bitmap drawing, so the comparison can
        // demand equality in every pixel of the zone.
        ASSERT_EQ(logo->getBitmap()->render(&onLogo, 21, 3), 0);
        EXPECT_EQ(differences(windowPixels(*zone), withLogo, whole), std::nullopt) << "the logo at (21, 3)";
        // Each part is taken away again before the next is added, so that the next difference
        // holds just that one part.
        zone->setChannelIcon(nullptr);

        zone->setChannelNum(8);
        ASSERT_GE(render(*zone), 0);
        const auto number = differences(windowPixels(*zone), background, whole);
        ASSERT_TRUE(number);
        // A rectangle that equals its own intersection with the box lies wholly inside it; this
        // form is used for each part below.
        EXPECT_TRUE(number->intersect({0, 0, 16, 26}) == *number) << "the number inside its box";
        zone->setChannelNum(-1);

        zone->setChannelDesc("News");
        ASSERT_GE(render(*zone), 0);
        const auto description = differences(windowPixels(*zone), background, whole);
        ASSERT_TRUE(description);
        EXPECT_TRUE(description->intersect({60, 0, 60 + c.descriptionWidth, 25}) == *description);
        // The first written pixel must lie left of x 66, which a centred or right-aligned short
        // word would miss.
        EXPECT_LT(description->left, 60 + 2 + 4) << "written from the box's left margin";
        zone->setChannelDesc("");

        const int barTop = h - zone->getProgressBar()->getHeight();
        for (const int percent : {0, 1, 50, 99, 100}) {
            zone->setProgress(percent);
            ASSERT_GE(render(*zone), 0);
            const auto bar = differences(windowPixels(*zone), background, whole);
            // At 0 and 100 the picture must equal the background exactly, so there are no bounds
            // to look into; 1 and 99 are the outermost values that draw a bar.
            EXPECT_EQ(bar.has_value(), percent > 0 && percent < 100) << percent;
            if (bar) {
                EXPECT_TRUE(bar->intersect({0, barTop, w, h}) == *bar) << percent;
            }
        }
        zone->setProgress(0);

        zone->setZoneText("Are you still there?");
        zone->setNoLogoBackground(true);
        ASSERT_GE(render(*zone), 0);
        // The reference is now the message background, since the zone's whole background changed
        // with the switch above.
        const auto message = differences(windowPixels(*zone), *skinBitmap(c.noLogo)->hBitmap, whole);
        ASSERT_TRUE(message);
        // The bottom is 30 + 50 = 80 and the right edge is 10 + (w - 10) = w.
        EXPECT_TRUE(message->intersect({10, 30, w, 80}) == *message) << "the message inside its box";
        EXPECT_NEAR(message->left, 10, 1) << "several lines are written from the box's left";
        // One pure white pixel within the message's bounds is enough; the others may have a
        // different colour.
        bool white = false;
        for (int y = message->top; y < message->bottom; ++y)
            for (int x = message->left; x < message->right; ++x)
                white = white || widget_testing::colorAt(windowPixels(*zone), x, y) == 0xFFFFFF;
        EXPECT_TRUE(white) << "the message is written in white";
    }
}

// The zone as a person sees it: each background with a number, a description, progress or the
// message, written to the build tree.
TEST_F(ActivityZoneTest, Pictures)
{
    // The widest zone, 320, fits with 10 pixels on either side: 10 + 320 + 10 = 340.
    plat::Surface sheet(340, 620, 0xFF202830u);
    int top = 10;
    for (int screenWidth : {240, 320}) {
        // Kind 0 has the number and description alone, 1 adds progress, and 2 switches to the
        // message background.
        for (int kind = 0; kind < 3; ++kind) {
            screen.reset();
            ActivityZone* zone = makeZone(screenWidth, "Activity Zone BS");
            ASSERT_NE(zone, nullptr);
            zone->setStyle(ActivityZone::ACTIVE_ALWAYS);
            zone->setChannelNum(12);
            zone->setChannelDesc("Evening News with a long description");
            if (kind == 1)
                zone->setProgress(60);
            if (kind == 2) {
                zone->setZoneText("Are you still there? Press the CENTER SELECT key to continue watching.");
                zone->setNoLogoBackground(true);
            }
            ASSERT_GE(render(*zone), 0);
            const plat::Surface& pixels = windowPixels(*zone);
            EXPECT_TRUE(widget_testing::inkBounds(pixels, {0, 0, pixels.width, pixels.height}, 0xFF000000u));
            // Rows that would fall below the sheet are dropped, so taller pictures are cut off
            // instead of written past its end.
            for (int y = 0; y < pixels.height && top + y < sheet.height; ++y)
                std::copy(pixels.row(y), pixels.row(y) + pixels.width, sheet.row(top + y) + 10);
            top += pixels.height + 8;
        }
    }
    const std::string path = std::string(ZORVETTA_BINARY_DIR) + "/activity-zone.png";
    EXPECT_EQ(plat::writePngFile(path, sheet), "");
}

} // namespace
