#include "PurchaseErrorText.h"

#include "PhoneManager.h"
#include "PropertyManager.h"
#include "plat/FileSystem.h"
#include "plat/Registry.h"
#include "plat/SimulatedDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The settings of a fresh device, with the customer-care number and web site given.
class PurchaseErrorTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps runs going on at the same time apart; the removal clears what an
        // earlier process with the same id may have left.
        root = std::filesystem::temp_directory_path() / ("zorvetta-errortext-" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        plat::FileSystem::setRoot(root);
        plat::Registry::load(plat::Registry::defaultStoreFile());
        plat::SimulatedDevice::configure({});
        // A failed ASSERT in SetUp skips the test body, so no text is compared against half-made
        // settings. TearDown still runs.
        ASSERT_TRUE(PhoneManager::init());
        ASSERT_TRUE(PropertyManager::init());
        ASSERT_TRUE(PropertyManager::setProperty(PropertyManager::CUSTOMER_CARE_NUMBER, "1-888-555-0100"));
        ASSERT_TRUE(PropertyManager::setProperty(PropertyManager::CARRIER_WEB_SITE, "care.example"));
    }
    void TearDown() override
    {
        // The managers go in the reverse order of their start, and before the directory under them
        // is removed.
        PropertyManager::cleanup();
        PhoneManager::cleanup();
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root;
};

// One table row: a result code and the complete text expected for it. The functions return
// strings, so the comparison is by characters, not by pointer.
struct Case {
    int code;
    const char* text;
};

TEST_F(PurchaseErrorTextTest, ARefusedPurchaseShowsTheTextOfItsCode)
{
    const char* general =
        "Sorry! Your subscription request cannot be completed at this moment. Please try again at a later time.";
    const Case cases[] = {
        {701, "701 Purchase Declined: This purchase would put you over your account spending limit.If you are the "
              "person responsible for paying this account, please make a payment on your account or, you can call "
              "us at 1-888-555-0100 to have the problem corrected."},
        {702, "702 Purchase Declined: This phone number is not authorized for premium service purchases. Log into "
              "care.example and select My Personal Information and Authorize Content Catalog Purchases."},
        {703, "703 Purchase Declined: We are sorry, but your Quorin Service is currently disabled. If you are the "
              "person responsible for paying this account, please pay your current invoice. Or, you can call us at "
              "1-888-555-0100 to have the problem corrected."},
        {704, "704 Unable to process request: Application error. We regret this inconvenience. Please try again "
              "later."},
        {705, "705 Unable to process request: This product version is not available for purchase on this device."},
        {700, general},
        {706, general},
        {800, general},
        {0, general},
        {-1, general}, // the exchange failed
    };
    for (const Case& c : cases)
        EXPECT_EQ(PurchaseErrorText::forSubscribe(c.code), c.text) << c.code;
}

TEST_F(PurchaseErrorTextTest, ARefusedCancellationShowsTheTextOfItsCode)
{
    const char* general =
        "Sorry! Your unsubscription request cannot be completed at this moment. Please try again at a later time.";
    const Case cases[] = {
        {800, "800 License is inactive"},
        {802, "802 License does not exist"},
        {803, "803 Unable to process request"},
        {801, general},
        {701, general},
        {-1, general},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PurchaseErrorText::forUnsubscribe(c.code), c.text) << c.code;
}

TEST_F(PurchaseErrorTextTest, TheEmbeddedSettingsAreReadWhenTheTextIsMadeAndHaveBuiltInDefaults)
{
    // Replaces the number from SetUp without a new init: the text of 703 must show 611, which a
    // text put together at start-up would not.
    ASSERT_TRUE(PropertyManager::setProperty(PropertyManager::CUSTOMER_CARE_NUMBER, "611"));
    EXPECT_NE(PurchaseErrorText::forSubscribe(703).find("call us at 611 to have"), std::string::npos);

    // A value written during a run does not replace the built-in one in the next run.
    PropertyManager::cleanup();
    // Cleanup and init play the next run. The number is then neither 611 nor the one from SetUp,
    // and the web site is back to its default as well.
    ASSERT_TRUE(PropertyManager::init());
    EXPECT_NE(PurchaseErrorText::forSubscribe(701).find("call us at 1-800-555-0142 to have"), std::string::npos);
    EXPECT_NE(PurchaseErrorText::forSubscribe(702).find("Log into www.pellix.example and select"), std::string::npos);
}

} // namespace
