/*
 * Checks PurchaseRequest::send with a fake queue in place of the service client. Each press passes
 * the fixture's inProgress flag, which send sets once the queue has accepted the request and reads
 * to turn a second press away. The fake never runs the callbacks, so a test clears the flag itself
 * to play the arrival of an answer. What the fake records is static and shared by the tests, so
 * SetUp resets it.
 */
#include "PurchaseRequest.h"

#include "plat/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A queue operation that records what it was asked and answers as told.
struct FakeQueue {
    static inline std::vector<std::string> sent;
    static inline void* datum = nullptr;
    static inline bool accepts = true;

    static bool queue(std::string packageName, KeloService::ServiceCallback, void* successData,
                      KeloService::ServiceCallback, void* exceptionData)
    {
        if (!accepts)
            return false;
        // Both callbacks must be given the same datum, so keeping one of the two is enough.
        EXPECT_EQ(successData, exceptionData);
        datum = successData;
        sent.push_back(packageName);
        return true;
    }
};

void onSuccess(void*) {}
void onException(void*) {}

class PurchaseRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeQueue::sent.clear();
        FakeQueue::datum = nullptr;
        FakeQueue::accepts = true;
    }

    // send changes inProgress through its argument, so the state left by one press decides the
    // result of the next.
    PurchaseRequest::Result press(const std::string& package)
    {
        return PurchaseRequest::send(inProgress, package, FakeQueue::queue, onSuccess, onException, &screen,
                                     "no package", "refused");
    }

    plat::MessageBoxRecorder boxes;
    bool inProgress = false;
    // Just its address counts: it is the datum that must reach the queue unchanged.
    int screen = 0;
};

TEST_F(PurchaseRequestTest, ASecondPressWhileARequestIsUnderWaySendsNothing)
{
    EXPECT_EQ(press("zv.premium.movies"), PurchaseRequest::SENT);
    EXPECT_TRUE(inProgress);
    // The flag set by the first press stops this one before the queue: one name is recorded and no
    // message box appears.
    EXPECT_EQ(press("zv.premium.movies"), PurchaseRequest::BUSY);
    EXPECT_EQ(FakeQueue::sent, std::vector<std::string>{"zv.premium.movies"});
    EXPECT_EQ(FakeQueue::datum, &screen);
    EXPECT_TRUE(boxes.records().empty());

    inProgress = false; // the answer arrived
    EXPECT_EQ(press("zv.premium.movies"), PurchaseRequest::SENT);
    EXPECT_EQ(FakeQueue::sent.size(), 2u);
}

TEST_F(PurchaseRequestTest, NoRequestLeavesWithoutAPackageNameAndTheUserIsTold)
{
    EXPECT_EQ(press(""), PurchaseRequest::NO_PACKAGE);
    EXPECT_FALSE(inProgress);
    EXPECT_TRUE(FakeQueue::sent.empty()) << "neither an empty name nor a made-up one is sent";
    // An ASSERT, because records()[0] below would read past the end of an empty list.
    ASSERT_EQ(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].text, "no package");
    EXPECT_EQ(boxes.records()[0].caption, PurchaseRequest::CAPTION);
}

TEST_F(PurchaseRequestTest, ARequestTheClientWouldNotQueueLeavesTheKeyWorking)
{
    FakeQueue::accepts = false;
    EXPECT_EQ(press("zv.premium.movies"), PurchaseRequest::REFUSED);
    EXPECT_FALSE(inProgress) << "the key would stay dead for the visit";
    ASSERT_EQ(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].text, "refused");

    FakeQueue::accepts = true;
    // SENT and not BUSY, which shows that the refusal left no request marked as under way.
    EXPECT_EQ(press("zv.premium.movies"), PurchaseRequest::SENT);
}

} // namespace
