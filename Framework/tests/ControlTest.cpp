/*
 * Covers how a Control draws, where it lies and how the factory functions build one. renderControl
 * combines the control's own result with the delay of its animations, and the small classes below
 * return fixed values so that the outcome can be worked out by hand. Drawing also takes a z-order
 * number from the screen and applies the control's clip to the device context. The factory tests
 * check that a control is placed, created, attached and subscribed in one call, and that nothing
 * leaks when the call is refused.
 */
#include "Animation.h"
#include "Image.h"
#include "ImageManager.h"
#include "TestControls.h"

#include "plat/DeviceContext.h"

#include <gtest/gtest.h>

#include <memory>

using testing_controls::CountingLayout;
using testing_controls::ListHandler;
using testing_controls::RecordingControl;
using testing_controls::TestScreen;

namespace {

// An animation whose frames give a fixed delay once it runs.
class FixedAnimation : public Animation {
public:
    // These fields belong to the base class, so they are set in the body and not in the
    // initializer list. A duration of 0 gives an animation that cannot start, which one case below
    // relies on.
    FixedAnimation(AnimationType animationType, int frameResult, unsigned animationDuration = 1000)
        : frameResult(frameResult)
    {
        type = animationType;
        duration = animationDuration;
        fps = 25;
    }
    int frameResult;

protected:
    int render() override { return frameResult; }
};

// Fills its whole rectangle with black.
class SolidControl : public Control {
public:
    // Fills the full rectangle without looking at its own clip, so any part left undrawn was cut
    // by the device context. The result 0 asks for no further frame.
    int render(plat::DeviceContext* hdc, unsigned long) override
    {
        plat::Brush black(plat::rgb(0, 0, 0));
        hdc->fillRect(plat::Rect::ofSize(getX(), getY(), getWidth(), getHeight()), &black);
        return 0;
    }
};

// The context refers to the surface, so the surface has to be declared first. White pixels make
// the black drawing of SolidControl easy to tell apart.
struct RenderFixture : ::testing::Test {
    plat::Surface surface{240, 320, 0xFFFFFFFFu};
    plat::DeviceContext dc{surface};
    TestScreen screen;
};

TEST_F(RenderFixture, RenderControlResults)
{
    struct Case {
        const char* what;
        bool visible;
        int own;
        int animationDelay; // 0: no animation; -1: one that cannot start
        bool inScreen;
        bool nullContext;
        int expected;
    };
    // The delays combine as a maximum with 0 as the floor: -1 and 40 give 40, -1 alone gives 0, 70
    // and 40 give 70. A result of -1 is left for an animation that cannot start, a missing screen
    // and a missing context. A hidden control gives 0.
    const Case cases[] = {
        {"own delay", true, 30, 0, true, false, 30},
        {"hidden", false, 30, 0, true, false, 0},
        {"own failure loses against the animation's delay", true, -1, 40, true, false, 40},
        {"own failure without animations", true, -1, 0, true, false, 0},
        {"the larger of own and animation", true, 70, 40, true, false, 70},
        {"failing animation", true, 30, -1, true, false, -1},
        {"no screen", true, 30, 0, false, false, -1},
        {"no device context", true, 30, 0, true, true, -1},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* control = new RecordingControl("c", nullptr);
        // Owns the control in the case that does not add it to the screen; otherwise the screen is
        // the owner.
        std::unique_ptr<Control> outside;
        // Needs a new name for each case, because adding a control under a name in use deletes the
        // earlier one.
        control->name = "control" + std::to_string(serial++);
        if (c.inScreen)
            ASSERT_TRUE(screen.addControl(control));
        else
            outside.reset(control);
        control->renderResult = c.own;
        control->setVisibility(c.visible);
        if (c.animationDelay > 0)
            control->addAnimation(new FixedAnimation(ANIMATION_MOVE, c.animationDelay));
        if (c.animationDelay < 0)
            control->addAnimation(new FixedAnimation(ANIMATION_MOVE, 5, 0));
        // Also called when no animation was added, where it has no effect on the result. The mask
        // passed to renderControl is 0, so the queue is what starts the animation.
        control->queueAnimation(ANIMATION_MOVE);
        unsigned zBefore = control->getZOrder();
        EXPECT_EQ(control->renderControl(c.nullContext ? nullptr : &dc, 0), c.expected);
        if (!c.visible) {
            // A hidden control leaves before it takes a number from the screen.
            EXPECT_EQ(control->getZOrder(), zBefore);
        }
    }
}

TEST_F(RenderFixture, AnimationsStartFromTheMaskOrTheQueueOnly)
{
    auto* control = new RecordingControl("c", nullptr);
    control->name = "animated";
    ASSERT_TRUE(screen.addControl(control));
    auto* bounce = new FixedAnimation(ANIMATION_BOUNCE, 33);
    ASSERT_TRUE(control->addAnimation(bounce));
    // The mask names a different type, so the bounce stays idle and adds no delay to the control's
    // own 0.
    EXPECT_EQ(control->renderControl(&dc, ANIMATION_MOVE), 0);
    EXPECT_FALSE(bounce->running);
    EXPECT_EQ(control->renderControl(&dc, ANIMATION_BOUNCE), 33);
    EXPECT_TRUE(bounce->running);
    EXPECT_EQ(control->findAnimation(ANIMATION_BOUNCE), bounce);
    EXPECT_EQ(control->findAnimation(ANIMATION_MARQUEE), nullptr);
    // The bounce and these two fill the three places a control has, and two of the same type are
    // accepted. The next one is refused and stays with the caller, who deletes it.
    EXPECT_TRUE(control->addAnimation(new FixedAnimation(ANIMATION_MOVE, 1)));
    EXPECT_TRUE(control->addAnimation(new FixedAnimation(ANIMATION_MOVE, 1)));
    auto* fourth = new FixedAnimation(ANIMATION_MOVE, 1);
    EXPECT_FALSE(control->addAnimation(fourth));
    delete fourth;
    EXPECT_FALSE(control->addAnimation(nullptr));
}

TEST_F(RenderFixture, ZOrderComesFromTheScreenAndMarksItsRegistryUnsorted)
{
    ASSERT_TRUE(screen.selectLayout(ORIENTATION_PORTRAIT));
    auto* a = new RecordingControl("a", nullptr);
    a->name = "a";
    ASSERT_TRUE(screen.addControl(a));
    // Gives the registry an entry for this event, whose unsorted mark the test then watches.
    ASSERT_TRUE(screen.registerEvent(EVENT_TAP, a, false));
    RegistryEntry* entry = screen.getCurrentRegistry()->getEntry(EVENT_TAP);
    // The first number handed out (0) equals a new control's: nothing to sort.
    ASSERT_EQ(a->renderControl(&dc, 0), 0);
    EXPECT_EQ(a->getZOrder(), 0u);
    EXPECT_FALSE(entry->fUnsorted);
    ASSERT_EQ(a->renderControl(&dc, 0), 0);
    unsigned first = a->getZOrder();
    // The second drawing hands out 1, which differs from the 0 the control had. Entries are kept
    // in z-order, so the change marks this one as needing a new sort.
    EXPECT_EQ(first, 1u);
    EXPECT_TRUE(entry->fUnsorted);
    ASSERT_EQ(a->renderControl(&dc, 0), 0);
    EXPECT_EQ(a->getZOrder(), first + 1);
}

TEST_F(RenderFixture, ClipPercentagesCutTheDrawingByPixels)
{
    auto* solid = new SolidControl();
    solid->name = "solid";
    ASSERT_TRUE(screen.addControl(solid));
    solid->setDimensions(200, 100);
    solid->setPosition(20, 40, false);

    // A percentage above 100 is refused, in the size as well as in the position.
    EXPECT_FALSE(solid->setClipPercent(0, 0, 101, 100));
    EXPECT_FALSE(solid->setClipPercent(0, 101, 50, 100));
    ASSERT_TRUE(solid->setClipPercent(0, 0, 50, 100));
    // The clip is in pixels relative to the control, not to the screen: 50% of 200 is 100 and 100%
    // of 100 is 100.
    EXPECT_EQ(solid->getClip(), (plat::Rect{0, 0, 100, 100}));
    ASSERT_EQ(solid->renderControl(&dc, 0), 0);

    // The alpha byte is masked out, so just the colour is compared.
    auto pixel = [&](int px, int py) { return surface.row(py)[px] & 0xFFFFFFu; };
    EXPECT_EQ(pixel(20, 40), 0u);
    // The control starts at (20, 40), so the clip of 100 by 100 covers x from 20 to 119 and y from
    // 40 to 139. The right and bottom edges are exclusive, which is why 120 stays white below.
    EXPECT_EQ(pixel(119, 139), 0u);
    EXPECT_EQ(pixel(120, 40), 0xFFFFFFu); // right half untouched
    EXPECT_EQ(pixel(219, 139), 0xFFFFFFu);
    // The context's own clip is back afterwards.
    EXPECT_FALSE(dc.clipRect().has_value());

    // Percentages are truncated: 33% of 200 is 66 pixels.
    ASSERT_TRUE(solid->setClipPercent(10, 25, 33, 50));
    // The last two arguments are width and height, not edges. Left is 10% of 200 = 20 and top 25%
    // of 100 = 25; right is 20 + 66 = 86 and bottom 25 + 50 = 75.
    EXPECT_EQ(solid->getClip(), (plat::Rect{20, 25, 86, 75}));

    // A disabled clip draws everything.
    solid->disableClip();
    ASSERT_EQ(solid->renderControl(&dc, 0), 0);
    // This pixel was still white after the clipped drawing.
    EXPECT_EQ(pixel(219, 139), 0u);
}

TEST(ControlTest, BoundsIncludeEveryEdge)
{
    Control control(100, 50);
    control.setPosition(10, 20, false);
    EXPECT_TRUE(control.isInBounds(10, 20));
    // The far corner is 10 + 100 and 20 + 50, and it counts as inside. Hit testing therefore
    // reaches one pixel further than the filled rectangle, whose right and bottom edges are
    // exclusive.
    EXPECT_TRUE(control.isInBounds(110, 70));
    EXPECT_FALSE(control.isInBounds(111, 70));
    EXPECT_FALSE(control.isInBounds(9, 20));
    EXPECT_FALSE(control.isInBounds(50, 71));
}

TEST(ControlTest, PositionFollowsTheParent)
{
    TestScreen screen;
    auto* box = new Container();
    box->name = "box";
    ASSERT_TRUE(screen.addControl(box));
    box->setPosition(30, 40, false);
    auto* child = new Control();
    child->name = "child";
    ASSERT_TRUE(box->addControl(child));
    // The child gets the screen from its box, which had to be in the screen before.
    EXPECT_EQ(child->screen, &screen);
    child->setPosition(5, 6, false);
    // Positions are stored relative to the parent and added up when read: 30 + 5 = 35, and 40 + 6
    // = 46 for y.
    EXPECT_EQ(child->getX(), 35);
    EXPECT_EQ(child->getY(), 46);
    EXPECT_EQ(child->getScreen(), &screen);
    // A screen is its own screen, which ends the search up the parents.
    EXPECT_EQ(screen.getScreen(), &screen);
    Control loose;
    EXPECT_EQ(loose.getScreen(), nullptr);
}

TEST(ControlFactoryTest, MakesPlacesCreatesAndAttaches)
{
    TestScreen screen;
    ASSERT_TRUE(screen.selectLayout(ORIENTATION_PORTRAIT));
    auto* handler = new ListHandler({EVENT_SELECT_PRESSED});
    Control* made = Control::createControl(CONTROL_CONTAINER, "box", 12, 34, 56, 78, &screen, handler, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(screen.getControl("box"), made);
    EXPECT_EQ(made->type, CONTROL_CONTAINER);
    EXPECT_EQ(made->getX(), 12);
    EXPECT_EQ(made->getHeight(), 78);
    EXPECT_TRUE(made->fCreated);
    EXPECT_EQ(handler->control, made);
    EXPECT_TRUE(handler->registered);
    // With tab index 0 the new control also takes the focus, as nothing else held it.
    EXPECT_EQ(screen.getFocus(), made);

    // Types without a class here are refused; the handler given is not leaked.
    for (int type : {int{CONTROL_SCREEN}, int{CONTROL_LAYOUT}, 4, int{CONTROL_HTML_VIEW}, int{CONTROL_PLAYER},
                     int{CONTROL_SCROLLABLE_EX}, 23})
        EXPECT_EQ(Control::createControl(static_cast<ControlType>(type), "x", 0, 0, 1, 1, &screen,
                                         new ListHandler({}), -1),
                  nullptr);

    // A container outside any screen cannot take the control; nothing is leaked.
    Container loose;
    EXPECT_EQ(Control::createControl(CONTROL_BASE, "y", 0, 0, 1, 1, &loose, new ListHandler({}), -1), nullptr);
    // The refused control must not stay listed either, or the container would hold a deleted one.
    EXPECT_EQ(loose.getControl("y"), nullptr);
}

TEST(ControlFactoryTest, ASecondHandlerReplacesTheFirstAndKeepsTheSubscriptions)
{
    TestScreen screen;
    ASSERT_TRUE(screen.selectLayout(ORIENTATION_PORTRAIT));
    auto* first = new ListHandler({EVENT_TAP});
    Control* control = Control::createControl(CONTROL_BASE, "c", 0, 0, 10, 10, &screen, first, -1);
    ASSERT_NE(control, nullptr);
    auto* second = new ListHandler({EVENT_TAP});
    // The handler's link to the control is set by hand, since it does not come through
    // createControl.
    second->control = control;
    control->setEventHandler(second); // deletes the first (ASan would see a leak otherwise)
    // The subscription in the registry belongs to the control, not to the handler. The first
    // handler's one stays and now leads to the second, which is why the tap below arrives although
    // this flag is false.
    EXPECT_FALSE(second->registered); // its subscription is a duplicate
    Event tap(EVENT_TAP);
    EXPECT_TRUE(screen.handleEvent(&tap));
    EXPECT_EQ(second->handled, 1);
}

TEST(ControlFactoryTest, CreateImageMakesASkinPictureControlInTheContainer)
{
    plat::Surface surface(240, 320);
    plat::DeviceContext dc(surface);
    ASSERT_TRUE(ImageManager::init());
    // Pictures need the manager started and given a device context before an image can be made.
    ImageManager::setDC(&dc);
    {
        // The inner block destroys the screen and its images before ImageManager::cleanup runs, so
        // no image outlives the manager.
        TestScreen screen;
        ASSERT_TRUE(screen.selectLayout(ORIENTATION_PORTRAIT));
        auto* handler = new ListHandler({EVENT_TAP});
        Image* image = Control::createImage(IMAGE_ARROW_UP, "Arrow P", &screen, handler);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(screen.getControl("Arrow P"), image);
        EXPECT_EQ(image->getX(), 0);
        // createImage is given no size, so the width has to come from the picture itself.
        EXPECT_GT(image->getWidth(), 0);
        EXPECT_EQ(handler->control, image);
        EXPECT_TRUE(handler->registered);

        // Without a container nothing is made, and the handler given is not leaked.
        EXPECT_EQ(Control::createImage(IMAGE_ARROW_UP, "Loose", nullptr, new ListHandler({EVENT_TAP})), nullptr);
        Container loose;
        EXPECT_EQ(Control::createImage(IMAGE_ARROW_UP, "Loose", &loose, new ListHandler({EVENT_TAP})), nullptr);
        // A type outside the range gives null even with a valid container.
        EXPECT_EQ(Control::createImage(static_cast<ImageType>(-1), "Bad", &screen, nullptr), nullptr);
    }
    ImageManager::cleanup();
}

} // namespace
