#include "EventHandler.h"
#include "KeloService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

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

} // namespace
