/*
 * Drives the sign-in through its public calls and plays the service client's part by calling the
 * start-up callbacks directly. The onAuth callback counts its calls and copies each outcome into
 * last, which the tests then read.
 */
#include "Pellix.h"
#include "Vending.h"

#include <gtest/gtest.h>

namespace {

int calls = 0;
AuthInfo last;

void onAuth(AuthInfo* info, void* data) {
    ++calls;
    // A copy is needed because info is gone once the callback returns.
    last = *info;
    EXPECT_EQ(data, &calls);
}

class VendingTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls = 0;
        last = {};
    }
    // Leaves no instance for the next test; where init was never called this deletes a null
    // pointer, which does nothing.
    void TearDown() override { Vending::cleanup(); }
};

TEST_F(VendingTest, AuthenticatesOnlyWithAnInstanceAndACallback)
{
    EXPECT_FALSE(Vending::authenticate(onAuth, &calls));
    ASSERT_TRUE(Vending::init());
    Vending* first = Vending::getInstance();
    ASSERT_TRUE(Vending::init());
    EXPECT_EQ(Vending::getInstance(), first) << "the first instance stays";
    EXPECT_NE(dynamic_cast<Pellix*>(first), nullptr);
    EXPECT_FALSE(Vending::authenticate(nullptr, &calls));
    EXPECT_EQ(calls, 0);
}

TEST_F(VendingTest, ReportsTheOutcomeFromTheErrorPartItWasGiven)
{
    ASSERT_TRUE(Vending::init());
    // Without a service client the sign-in starts and nothing is reported.
    ASSERT_TRUE(Vending::authenticate(onAuth, &calls));
    EXPECT_EQ(calls, 0);
    Vending* self = Vending::getInstance();
    // The callbacks take a void pointer and cast it back to VendingError, so it has to be
    // converted to that type here.
    VendingError* error = self;
    error->errorCode = 12;
    error->errorText = "Suspended";
    Pellix::onAuthenticationFailed(error);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(last.fSuccess);
    EXPECT_EQ(last.errorCode, 12);
    EXPECT_EQ(last.errorText, "Suspended");
    Pellix::onAuthenticated(error);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(last.fSuccess);
    // The instance still holds error 12, but the error is copied on failure only, so a success
    // shows the AuthInfo defaults.
    EXPECT_EQ(last.errorCode, 0);
    EXPECT_TRUE(last.errorText.empty());
    Pellix::onAuthenticated(nullptr);
    EXPECT_EQ(calls, 2);
}

TEST_F(VendingTest, IsDestroyedThroughItsBase)
{
    // Run under the address sanitizer: the carrier's object and its text go with the base.
    Vending* v = new Pellix();
    v->errorText = std::string(100, 'x');
    delete v;
}

} // namespace
