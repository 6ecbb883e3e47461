/*
 * Drives an EventRegistry with controls that write their label to a log when they are offered an
 * event, so the log shows who was asked and in what order. A test subscribes controls, gives them
 * z-orders, calls sortRegistry and then delivers one event with a handled flag and an optional
 * focus. Other tests cover refused input, removal, and handlers that change the registry while it
 * is being walked. The last one goes through an event handler and the process-wide
 * GlobalEventRegistry instead of a local registry.
 */
#include "EventRegistry.h"
#include "GlobalEventRegistry.h"
#include "TestControls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using testing_controls::ListHandler;
using testing_controls::RecordingControl;

namespace {

// The defaults describe a visible control that consumes the event and is no monitor. The rows of
// the table fill the fields by position, so a change of their order changes the meaning of the
// rows.
struct Subscriber {
    std::string label;
    unsigned z;
    bool visible = true;
    bool monitor = false;
    bool consumes = true;
};

// offered lists the labels in the order of delivery. handledAfter is expected both as the return
// value and in the flag passed by reference.
struct DeliveryCase {
    const char* what;
    std::vector<Subscriber> subscribers;
    // Empty for no focus, "X" for a control that was never subscribed, otherwise the label of a
    // subscriber.
    std::string focus;
    bool handledBefore;
    std::vector<std::string> offered;
    bool handledAfter;
};

TEST(EventRegistryTest, DeliveryOrder)
{
    // Two rows traced: with A at 1, B at 2 and monitor M at 0, B is asked first and consumes, A is
    // passed over and M is still asked, giving B, M. With M at 3, A at 2 and B at 1, M's true
    // result does not count as handled, so A is asked, consumes, and B is left out.
    const std::vector<DeliveryCase> cases = {
        {"the control drawn later takes a consumed event alone", {{"A", 1}, {"B", 2}}, "", false, {"B"}, true},
        {"the focus goes first and alone", {{"A", 1}, {"B", 2}}, "A", false, {"A"}, true},
        {"a monitor still sees a consumed event",
         {{"A", 1}, {"B", 2}, {"M", 0, true, true}}, "", false, {"B", "M"}, true},
        {"a monitor's result does not stop the others",
         {{"M", 3, true, true}, {"A", 2}, {"B", 1}}, "", false, {"M", "A"}, true},
        {"an invisible focus is skipped", {{"F", 5, false}, {"B", 1}}, "F", false, {"B"}, true},
        {"invisible controls are skipped", {{"A", 1}, {"B", 2, false}}, "", false, {"A"}, true},
        {"an event already handled reaches only monitors",
         {{"A", 2}, {"M", 1, true, true}}, "", true, {"M"}, true},
        {"a focused monitor sees a handled event", {{"M", 1, true, true}, {"A", 2}}, "M", true, {"M"}, true},
        {"controls that do not consume all see it in z-order",
         {{"A", 1, true, false, false}, {"B", 2, true, false, false}, {"C", 0, true, false, false}}, "", false,
         {"B", "A", "C"}, false},
        {"a focus that is not subscribed changes nothing", {{"A", 1}}, "X", false, {"A"}, true},
    };
    for (const DeliveryCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        std::vector<std::unique_ptr<RecordingControl>> controls;
        // Declared after the controls, so it is destroyed before the controls subscribed to it.
        EventRegistry registry;
        RecordingControl outsider("X", &log);
        // An empty focus leaves this null; a label that matches a subscriber replaces it in the
        // loop below.
        Control* focus = c.focus == "X" ? &outsider : nullptr;
        for (const Subscriber& s : c.subscribers) {
            controls.push_back(std::make_unique<RecordingControl>(s.label, &log, s.consumes));
            controls.back()->setZOrder(s.z);
            controls.back()->setVisibility(s.visible);
            ASSERT_TRUE(registry.registerEvent(EVENT_SELECT_PRESSED, controls.back().get(), s.monitor));
            if (s.label == c.focus)
                focus = controls.back().get();
        }
        // Registering puts a node at the head whatever its z-order, so the order has to be
        // restored before the delivery.
        registry.sortRegistry();
        Event event(EVENT_SELECT_PRESSED);
        bool handled = c.handledBefore;
        EXPECT_EQ(registry.handleRegisteredEvent(&event, handled, focus), c.handledAfter);
        EXPECT_EQ(handled, c.handledAfter);
        EXPECT_EQ(log, c.offered);
    }
}

TEST(EventRegistryTest, DuplicateSubscriptionIsRefusedAndKeepsTheFirst)
{
    std::vector<std::string> log;
    RecordingControl monitor("M", &log);
    RecordingControl consumer("C", &log);
    // The monitor lies in front and is asked first. Had the refused second call turned it into an
    // ordinary subscriber, it would take the tap and the log would hold only M.
    monitor.setZOrder(2);
    consumer.setZOrder(1);
    EventRegistry registry;
    ASSERT_TRUE(registry.registerEvent(EVENT_TAP, &monitor, true));
    EXPECT_FALSE(registry.registerEvent(EVENT_TAP, &monitor, false));
    ASSERT_TRUE(registry.registerEvent(EVENT_TAP, &consumer, false));
    ASSERT_EQ(registry.getEntry(EVENT_TAP)->nodes().size(), 2u);

    // Still a monitor: its true result does not keep the tap from the consumer.
    Event tap(EVENT_TAP);
    bool handled = false;
    registry.sortRegistry();
    registry.handleRegisteredEvent(&tap, handled, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"M", "C"}));
}

TEST(EventRegistryTest, EventsOutsideTheRangeAreIgnored)
{
    std::vector<std::string> log;
    RecordingControl control("A", &log);
    EventRegistry registry;
    for (KeloEvent event : {EVENT_FIRST, EVENT_NONE, static_cast<KeloEvent>(2000)}) {
        EXPECT_FALSE(registry.registerEvent(event, &control, false));
        EXPECT_EQ(registry.getEntry(event), nullptr);
        EXPECT_FALSE(registry.unregisterEvent(event, &control));
        Event e(event);
        bool handled = false;
        // Being the focus does not help: the control is not offered an event outside the range, as
        // the empty log confirms.
        EXPECT_FALSE(registry.handleRegisteredEvent(&e, handled, &control));
        EXPECT_TRUE(registry.checkOrder(event));
    }
    bool handled = true;
    // Without an event the incoming flag is handed back unchanged, here true.
    EXPECT_TRUE(registry.handleRegisteredEvent(nullptr, handled, nullptr));
    EXPECT_FALSE(registry.registerEvent(EVENT_TAP, nullptr, false));
    EXPECT_TRUE(log.empty());
}

TEST(EventRegistryTest, SortingIsLazyAndPutsEqualZOrdersInFront)
{
    std::vector<std::string> log;
    // None of the three consumes, so the log shows the complete order.
    RecordingControl a("A", &log, false), b("B", &log, false), c("C", &log, false);
    EventRegistry registry;
    // New nodes go to the head: C, B, A.
    for (RecordingControl* control : {&a, &b, &c})
        ASSERT_TRUE(registry.registerEvent(EVENT_UP_PRESSED, control, false));
    a.setZOrder(5);
    b.setZOrder(1);
    c.setZOrder(1);
    // From the head the z-orders are now 1, 1, 5, and A with the highest stands last.
    EXPECT_FALSE(registry.checkOrder(EVENT_UP_PRESSED));

    registry.sortRegistry();
    Event up(EVENT_UP_PRESSED);
    bool handled = false;
    registry.handleRegisteredEvent(&up, handled, nullptr);
    EXPECT_TRUE(registry.checkOrder(EVENT_UP_PRESSED));
    // The delivery leaves the list in order and the mark for pending sorting cleared.
    EXPECT_FALSE(registry.getEntry(EVENT_UP_PRESSED)->fUnsorted);
    // B was sorted after C and went in front of it.
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C"}));
}

TEST(EventRegistryTest, UnregisterEventsRemovesTheControlEverywhere)
{
    RecordingControl a("A", nullptr);
    EventRegistry registry;
    ASSERT_TRUE(registry.registerEvent(EVENT_TAP, &a, false));
    ASSERT_TRUE(registry.registerEvent(EVENT_BACK, &a, true));
    EXPECT_TRUE(registry.unregisterEvents(&a));
    // The entry itself stays and only its list becomes empty, so getEntry can still be followed
    // here.
    EXPECT_TRUE(registry.getEntry(EVENT_TAP)->nodes().empty());
    EXPECT_TRUE(registry.getEntry(EVENT_BACK)->nodes().empty());
    EXPECT_FALSE(registry.unregisterEvent(EVENT_TAP, &a));
    EXPECT_FALSE(registry.unregisterEvents(nullptr));
}

// A handler may change the registry under the walk: a nested message loop can run whole
// deliveries, free controls or rebuild the registry. The walk must stay sound.
TEST(EventRegistryTest, DeliverySurvivesChangesMadeByHandlers)
{
    std::vector<std::string> log;
    auto registry = std::make_unique<EventRegistry>();
    auto first = std::make_unique<RecordingControl>("first", &log, false);
    // A raw pointer, because the handler below deletes this control in the middle of a delivery.
    auto* later = new RecordingControl("later", &log, false);
    RecordingControl added("added", &log, false);
    first->setZOrder(9);
    later->setZOrder(1);
    added.setZOrder(5);
    ASSERT_TRUE(registry->registerEvent(EVENT_TAP, first.get(), false));
    ASSERT_TRUE(registry->registerEvent(EVENT_TAP, later, false));
    // Tells the outer call from the nested one: exchange gives false the first time and true
    // inside the nested delivery, which stops the recursion.
    bool nestedOnce = false;
    first->onEvent = [&](Event* event) {
        // A nested delivery of the same event, a re-sort, a new subscriber and a freed one.
        if (std::exchange(nestedOnce, true))
            return;
        bool nested = false;
        registry->handleRegisteredEvent(event, nested, nullptr);
        ASSERT_TRUE(registry->registerEvent(EVENT_TAP, &added, false));
        registry->sortRegistry();
        // Unsubscribing has to come before the delete, or the registry would keep a pointer to a
        // freed control.
        registry->unregisterEvents(later);
        delete later;
    };
    registry->sortRegistry();
    Event tap(EVENT_TAP);
    bool handled = false;
    registry->handleRegisteredEvent(&tap, handled, nullptr);
    // The outer walk logs "first" and its handler starts the nested walk, which logs "first" and
    // "later". Back in the outer walk, "later" is gone and must not be touched, and "added",
    // subscribed during the walk, is not offered this event.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "later"}));

    // A handler that deletes the registry itself ends the walk.
    log.clear();
    // "added" is subscribed by now and would come next, so its absence from the log shows that the
    // walk stopped once the registry was gone.
    first->onEvent = [&](Event*) { registry.reset(); };
    handled = false;
    registry->handleRegisteredEvent(&tap, handled, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST(EventHandlerTest, ControlsOutsideScreensSubscribeGloballyUntilDestroyed)
{
    auto* handler = new ListHandler({EVENT_PHONE_STATE}, true, false);
    {
        Control global;
        // The handler must know its control before setEventHandler, which subscribes it at once;
        // the orphan at the end shows that registering without a control fails.
        handler->control = &global;
        global.setEventHandler(handler);
        EXPECT_TRUE(handler->registered);
        EXPECT_TRUE(global.fGlobal);
        Event phone(EVENT_PHONE_STATE);
        bool handled = true;
        // A monitor sees the event the screen already consumed.
        EXPECT_TRUE(GlobalEventRegistry::handleRegisteredEvent(&phone, handled, nullptr));
        EXPECT_EQ(handler->handled, 1);
        ASSERT_NE(GlobalEventRegistry::registry().getEntry(EVENT_PHONE_STATE), nullptr);
        EXPECT_EQ(GlobalEventRegistry::registry().getEntry(EVENT_PHONE_STATE)->nodes().size(), 1u);
    }
    // Leaving the block destroyed the control, and its subscription has to go with it, since this
    // registry outlives the test.
    EXPECT_TRUE(GlobalEventRegistry::registry().getEntry(EVENT_PHONE_STATE)->nodes().empty());

    ListHandler orphan({EVENT_TAP});
    EXPECT_FALSE(orphan.registerEvents());
}

} // namespace
