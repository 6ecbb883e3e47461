/*
 * Checks what a Container owns and what has to go when a control leaves it. A control added under
 * a name can also hold the focus, a tab stop and event subscriptions on the screen, and replacing
 * or freeing it must remove all of these before its memory goes. The fixture selects the portrait
 * layout first, and the tests then read subscriptions from the screen's current registry. The
 * remaining tests cover the results of rendering by name, the background fill and the ownership of
 * layouts.
 */
#include "TestControls.h"

#include "plat/DeviceContext.h"

#include <gtest/gtest.h>

using testing_controls::CountingLayout;
using testing_controls::ListHandler;
using testing_controls::RecordingControl;
using testing_controls::TestScreen;

namespace {

// Counts the live instances, so a test sees which controls were deleted.
class CountedControl : public Control {
public:
    // The initializer sets the member, while the body counts through the parameter of the same
    // name; both point to the same int, which must outlive the control.
    explicit CountedControl(int* live) : live(live) { ++*live; }
    ~CountedControl() override { --*live; }
    int* live;
};

struct ContainerFixture : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(screen.selectLayout(ORIENTATION_PORTRAIT)); }

    // The handler passes to the control that is made, so tests keep the pointer just for looking
    // at it. The default tabIndex of -1 is for controls without a tab stop.
    Control* make(const std::string& name, ListHandler* handler, int tabIndex = -1)
    {
        return Control::createControl(CONTROL_BASE, name, 0, 0, 10, 10, &screen, handler, tabIndex);
    }

    TestScreen screen;
};

TEST_F(ContainerFixture, AControlReplacedUnderItsNameIsUnsubscribedAndDeleted)
{
    // This counter is local while the screen outlives the test body, so the counted control has to
    // be gone before the body ends. Being replaced by name sees to that.
    int live = 0;
    auto* first = new CountedControl(&live);
    first->name = "button";
    ASSERT_TRUE(screen.addControl(first));
    auto* firstHandler = new ListHandler({EVENT_SELECT_PRESSED});
    // createControl links handler and control by itself. This control is built by hand, so the
    // link, the handler and the tab stop are set here one by one.
    firstHandler->control = first;
    first->setEventHandler(firstHandler);
    ASSERT_TRUE(screen.addControlToTabOrder(first, 0));

    auto* secondHandler = new ListHandler({EVENT_SELECT_PRESSED});
    Control* second = make("button", secondHandler, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(screen.getControl("button"), second);
    // The old control's stop at index 0 is gone and the new one has taken its place; a leftover
    // would make this 2.
    EXPECT_EQ(screen.getTabOrder().size(), 1u);
    EXPECT_EQ(screen.getFocus(), second);

    // The select key reaches only the new control; the deleted one is not walked (ASan).
    Event select(EVENT_SELECT_PRESSED);
    EXPECT_TRUE(screen.handleEvent(&select));
    EXPECT_EQ(secondHandler->handled, 1);

    // Adding the same control again keeps it.
    EXPECT_TRUE(screen.addControl(second));
    EXPECT_EQ(screen.getControl("button"), second);
}

TEST_F(ContainerFixture, FreeControlClearsFocusTabEntriesAndSubscriptions)
{
    auto* keptHandler = new ListHandler({EVENT_SELECT_PRESSED});
    ASSERT_NE(make("a", new ListHandler({EVENT_SELECT_PRESSED}), 0), nullptr);
    Control* b = make("b", keptHandler, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(screen.getFocus()->name, "a");

    EXPECT_TRUE(screen.freeControl("a"));
    EXPECT_FALSE(screen.freeControl("a"));
    EXPECT_EQ(screen.getControl("a"), nullptr);
    // The focus is cleared, not passed to the next control. With the index back at -1, tabForward
    // then starts from the beginning and finds b.
    EXPECT_EQ(screen.getFocus(), nullptr);
    EXPECT_EQ(screen.getTabIndex(), -1);
    ASSERT_EQ(screen.getTabOrder().size(), 1u);
    EXPECT_EQ(screen.tabForward(), b);
    EXPECT_EQ(screen.getCurrentRegistry()->getEntry(EVENT_SELECT_PRESSED)->nodes().size(), 1u);

    // A freed container takes the subscriptions of its own controls along.
    auto* box = static_cast<Container*>(
        Control::createControl(CONTROL_CONTAINER, "box", 0, 0, 50, 50, &screen, nullptr, -1));
    ASSERT_NE(box, nullptr);
    // The inner control sits in the box, but its tap subscription is kept in the registry of the
    // screen.
    ASSERT_NE(Control::createControl(CONTROL_BASE, "inner", 0, 0, 5, 5, box, new ListHandler({EVENT_TAP}), 2),
              nullptr);
    ASSERT_EQ(screen.getCurrentRegistry()->getEntry(EVENT_TAP)->nodes().size(), 1u);
    EXPECT_TRUE(screen.freeControl("box"));
    EXPECT_TRUE(screen.getCurrentRegistry()->getEntry(EVENT_TAP)->nodes().empty());
    // The one stop left is that of b; nothing of the inner control remains.
    EXPECT_EQ(screen.getTabOrder().size(), 1u);
    Event tap(EVENT_TAP);
    EXPECT_FALSE(screen.handleEvent(&tap));
}

TEST_F(ContainerFixture, NamesAndRendering)
{
    EXPECT_EQ(screen.getControl(""), nullptr);
    auto* unnamed = new Control();
    // A refused control still belongs to the caller, hence the delete below.
    EXPECT_FALSE(screen.addControl(unnamed));
    delete unnamed;
    EXPECT_FALSE(screen.addControl(nullptr));

    plat::Surface surface(240, 320, 0xFF000000u);
    plat::DeviceContext dc(surface);
    EXPECT_EQ(screen.renderControl("missing", &dc, 0, 7), -1);
    EXPECT_EQ(screen.renderControl("missing", 1, 2, &dc, 0, 7), -1);

    auto* control = new RecordingControl("r", nullptr);
    control->name = "r";
    ASSERT_TRUE(screen.addControl(control));
    control->renderResult = 20;
    // The result is the larger of the delay passed in and the control's own: 50 against 20 gives
    // 50, and below 5 against 20 gives 20.
    EXPECT_EQ(screen.renderControl("r", &dc, 0, 50), 50);
    // This overload moves the control to the given position before drawing it.
    EXPECT_EQ(screen.renderControl("r", 15, 25, &dc, 0, 5), 20);
    EXPECT_EQ(control->getX(), 15);
    EXPECT_EQ(control->getY(), 25);
    control->renderResult = -1;
    EXPECT_EQ(screen.renderControl("r", &dc, 0, 50), 50); // a control's own failure is not fatal
    EXPECT_EQ(screen.renderControl("r", nullptr, 0, 50), -1);
}

TEST(ContainerTest, BackgroundIsWhiteUnlessSetAndNoLayoutsGiveZero)
{
    TestScreen screen(std::vector<OrientationType>{});
    screen.setDimensions(100, 50);
    plat::Surface surface(240, 320, 0xFF000000u);
    plat::DeviceContext dc(surface);
    EXPECT_EQ(screen.renderControl(&dc, 0), 0);
    // The screen is 100 by 50, so row 49, column 99 is its last pixel. Row 50 must keep the black
    // the surface was filled with.
    EXPECT_EQ(surface.row(49)[99], 0xFFFFFFFFu);
    EXPECT_EQ(surface.row(50)[0], 0xFF000000u);

    screen.setBackgroundColor(10, 20, 30);
    EXPECT_EQ(screen.renderControl(&dc, 0), 0);
    // 10, 20 and 30 are 0A, 14 and 1E in hex, behind a full alpha byte.
    EXPECT_EQ(surface.row(0)[0], 0xFF0A141Eu);
}

TEST(ContainerTest, LayoutsAreCreatedOnceAddedAndStayListedWhenCreateFails)
{
    TestScreen screen(std::vector<OrientationType>{});
    auto* box = new Container();
    box->name = "box";
    ASSERT_TRUE(screen.addControl(box));
    plat::Surface surface(240, 320);
    plat::DeviceContext dc(surface);
    auto* a = new CountingLayout(10, 10);
    // The box is in the screen already, so the layout can be given its container, screen and index
    // and be created right away.
    ASSERT_TRUE(box->addLayout(a));
    EXPECT_EQ(a->creates, 1);
    EXPECT_EQ(a->container, box);
    EXPECT_EQ(a->screen, &screen);
    EXPECT_EQ(a->index, 0);
    auto* failing = new CountingLayout(10, 10);
    failing->createSucceeds = false;
    // False does not return ownership here: the layout stays in the list and the box deletes it,
    // so the test must not.
    EXPECT_FALSE(box->addLayout(failing));
    EXPECT_EQ(box->getLayout(1), failing); // stays listed
    EXPECT_EQ(failing->index, 1);
    EXPECT_EQ(box->getLayout(2), nullptr);
    EXPECT_EQ(box->renderControl(&dc, 0), 0);

    Container loose;
    auto* orphan = new CountingLayout(1, 1);
    // A container outside a screen refuses the layout without keeping it, so this time the test
    // deletes it.
    EXPECT_FALSE(loose.addLayout(orphan));
    delete orphan;
    EXPECT_FALSE(loose.addLayout(nullptr));
    // The container's destructor deletes both listed layouts (checked by ASan).
}

} // namespace
