#include "EventHandler.h"
#include "KeloService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace {

// A handler whose subscription holds the creating thread until released; it tells when it goes.
class HeldHandler : public EventHandler {
public:
    HeldHandler(std::shared_future<void> release, std::promise<void>& gone) : release_(release), gone_(gone) {}
    ~HeldHandler() override { gone_.set_value(); }
    bool registerEvents() override
    {
        release_.wait();
        return true;
    }
    bool handleEvent(Event*) override { return false; }

private:
    std::shared_future<void> release_;
    std::promise<void>& gone_;
};

// When init stops waiting for its thread, what the thread makes later is thrown away: it never
// becomes the instance.
TEST(KeloServiceInit, AThreadThatFinishesAfterTheWaitMakesNoInstance)
{
    const auto saved = KeloService::creationWait;
    KeloService::creationWait = std::chrono::milliseconds(50);
    std::promise<void> release;
    std::promise<void> gone;
    EXPECT_FALSE(KeloService::init(new HeldHandler(release.get_future().share(), gone)));
    EXPECT_EQ(KeloService::getInstance(), nullptr);

    release.set_value();
    // The thread finishes and its object, with the handler, is deleted there.
    EXPECT_EQ(gone.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(KeloService::getInstance(), nullptr);
    KeloService::creationWait = saved;
    KeloService::cleanup();
}

// A handler that remembers the control it was attached to when it subscribed.
class AttachedHandler : public EventHandler {
public:
    bool registerEvents() override
    {
        attachedTo = control;
        return true;
    }
    bool handleEvent(Event*) override { return false; }
    Control* attachedTo = nullptr;
};

// The instance is what the control factory makes for the service client's type: named
// "KeloService", outside any container, its type left 0 by its constructor, the handler attached
// before it subscribes.
TEST(KeloServiceInit, TheInstanceIsMadeByTheControlFactory)
{
    auto* handler = new AttachedHandler();
    ASSERT_TRUE(KeloService::init(handler));
    KeloService* service = KeloService::getInstance();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->name, "KeloService");
    EXPECT_EQ(service->type, CONTROL_BASE);
    EXPECT_EQ(service->parent, nullptr);
    EXPECT_EQ(handler->attachedTo, service);
    EXPECT_TRUE(service->fCreated);
    KeloService::cleanup();

    std::unique_ptr<Control> other(
        Control::createControl(CONTROL_KELO_SERVICE, "other", 0, 0, 0, 0, nullptr, nullptr, -1));
    EXPECT_NE(dynamic_cast<KeloService*>(other.get()), nullptr);
}

} // namespace
