/*
 * Checks what the phone manager reads from a simulated phone when it starts, and which failures
 * make the start fail. Each case describes the phone in a DeviceProfile, can name steps that are
 * to fail, and then starts the manager. Number, serial number, model and carrier are read only
 * during init, so the profile has to be in place before it. The last test follows the phone number
 * on into the property manager.
 */
#include "PhoneManager.h"
#include "PropertyManager.h"

#include "DeviceRoot.h"
#include "plat/MessageBoxRecorder.h"

#include <optional>

namespace {

using plat::DeviceStep;

class PhoneManagerTest : public DeviceRoot {
protected:
    void TearDown() override
    {
        // The property manager goes first, as it took its user id from the phone manager.
        PropertyManager::cleanup();
        PhoneManager::cleanup();
        DeviceRoot::TearDown();
    }
    // A fresh manager on a device with this profile.
    static bool start(const plat::DeviceProfile& p)
    {
        // Needed because init answers false while the manager is already started.
        PhoneManager::cleanup();
        plat::SimulatedDevice::configure(p);
        return PhoneManager::init();
    }
};

TEST_F(PhoneManagerTest, ReadsThePhoneOnceAtStart)
{
    EXPECT_EQ(PhoneManager::getPhoneNumber(), "");
    plat::DeviceProfile p;
    p.phoneNumber = "+4915112345678901234567890123"; // longer than the 24 characters kept
    ASSERT_TRUE(start(p));
    EXPECT_FALSE(PhoneManager::init());
    EXPECT_EQ(PhoneManager::getDeviceModelName(), p.deviceName);
    EXPECT_EQ(PhoneManager::getDeviceSerialNumber(), p.serialNumber);
    EXPECT_EQ(PhoneManager::getCarrierName(), "Pellix");
    // The plus sign counts towards the 24 characters, so 23 digits remain.
    EXPECT_EQ(PhoneManager::getPhoneNumber(), "+49151123456789012345678");

    // Read once: later changes of the device are not seen.
    p.phoneNumber = "15550000000";
    plat::SimulatedDevice::configure(p);
    EXPECT_EQ(PhoneManager::getPhoneNumber(), "+49151123456789012345678");
}

TEST_F(PhoneManagerTest, StartFailsWithoutTelephonySerialNumberOrCarrier)
{
    // The results show the order of the steps. When a telephony step fails, the start stops before
    // the model is read, so it stays "unknown". The serial number comes after the model, which is
    // why that case already has one. The OEM text and the phone's own number may be missing
    // without failing the start.
    const struct {
        const char* what;
        std::optional<DeviceStep> fail;
        const char* lineName;
        bool started;
        const char* model;
        bool hasNumber;
    } cases[] = {
        {"all well", std::nullopt, "Cellular Line", true, "Zorvetta Simulated Phone", true},
        {"no telephony", DeviceStep::LineInitialize, "Cellular Line", false, "unknown", false},
        {"no version", DeviceStep::LineVersion, "Cellular Line", false, "unknown", false},
        {"no cellular line", std::nullopt, "Voice Line", false, "unknown", false},
        {"line will not open", DeviceStep::LineOpen, "Cellular Line", false, "unknown", false},
        {"no extension", DeviceStep::LineExtVersion, "Cellular Line", false, "unknown", false},
        {"no serial number", DeviceStep::GeneralInfo, "Cellular Line", false, "Zorvetta Simulated Phone", false},
        {"no OEM text", DeviceStep::OemInfo, "Cellular Line", true, "unknown", true},
        {"no own number", DeviceStep::LineAddress, "Cellular Line", true, "Zorvetta Simulated Phone", false},
    };
    for (const auto& c : cases) {
        plat::DeviceProfile p;
        // The line is found by its name, so "Voice Line" leaves the manager without a cellular
        // line although no step fails.
        p.lineName = c.lineName;
        if (c.fail)
            p.failures.insert(*c.fail);
        EXPECT_EQ(start(p), c.started) << c.what;
        EXPECT_EQ(PhoneManager::getDeviceModelName(), c.model) << c.what;
        // A missing number is an empty string, unlike the model and the carrier, which read
        // "unknown".
        EXPECT_EQ(PhoneManager::getPhoneNumber().empty(), !c.hasNumber) << c.what;
        if (!c.hasNumber) {
            EXPECT_EQ(PhoneManager::getPhoneNumber(), "") << c.what << ": an unread number is empty";
        }
    }
}

TEST_F(PhoneManagerTest, WithoutAnOperatorTheCarrierComesFromTheDataConnections)
{
    using Dest = plat::ConnectionDestination;
    const Dest pellix{"{00000000-0000-0000-0000-000000000001}", "Pellix Network"};
    const Dest orlimax{"{00000000-0000-0000-0000-000000000002}", "Pellix Orlimax"};
    const Dest brandel{"{00000000-0000-0000-0000-000000000003}", "Brandel Mobile Web"};
    const Dest corvane{"{00000000-0000-0000-0000-000000000004}", "Corvane Data"};
    const Dest other{"{00000000-0000-0000-0000-000000000005}", "Work VPN"};
    const Dest lower{"{00000000-0000-0000-0000-000000000006}", "pellix network"};
    // The operator step fails in each of these cases, so the carrier has to come from the
    // connections. A description that is known gives a shorter carrier name, and two different
    // descriptions can give the same one. Entries that are not known are passed over.
    const struct {
        std::vector<Dest> connections;
        const char* carrier; // null: no carrier, start fails
    } cases[] = {
        {{pellix}, "Pellix"},
        {{orlimax}, "Pellix"},
        {{brandel}, "Brandel"},
        {{corvane}, "Corvane"},
        {{other, corvane, pellix}, "Corvane"}, // the first connection that matches wins
        {{lower, other}, nullptr},             // descriptions match exactly
        {{}, nullptr},
    };
    for (const auto& c : cases) {
        plat::DeviceProfile p;
        p.failures.insert(DeviceStep::CurrentOperator);
        p.destinations = c.connections;
        // Without a carrier the start fails, yet the getter can still be called and answers
        // "unknown".
        EXPECT_EQ(start(p), c.carrier != nullptr) << c.connections.size();
        EXPECT_EQ(PhoneManager::getCarrierName(), c.carrier ? c.carrier : "unknown");
    }
    // Neither the operator nor the connection status can be read.
    plat::DeviceProfile p;
    p.failures = {DeviceStep::CurrentOperator, DeviceStep::ConnectionStatus};
    EXPECT_FALSE(start(p));
    EXPECT_EQ(PhoneManager::getCarrierName(), "unknown");
    // An operator that answers is used as it is.
    plat::DeviceProfile named;
    // This name is not shortened as the connection descriptions are; that step belongs to the
    // fallback alone.
    named.operatorLongName = "Brandel Mobil";
    ASSERT_TRUE(start(named));
    EXPECT_EQ(PhoneManager::getCarrierName(), "Brandel Mobil");
}

TEST_F(PhoneManagerTest, AnUnreadablePhoneNumberLeavesTheVendorUserIdUnset)
{
    // Records the message boxes over both starts below, so its count is a running total.
    plat::MessageBoxRecorder boxes;
    plat::DeviceProfile p;
    p.failures.insert(DeviceStep::LineAddress);
    ASSERT_TRUE(start(p));
    // A missing number does not make this init fail. It leaves the user id empty and shows one
    // message box.
    ASSERT_TRUE(PropertyManager::init());
    EXPECT_EQ(PropertyManager::getProperty("VUID"), "");
    EXPECT_EQ(boxes.records().size(), 1u);
    // Cleaned up so that the next init reads the user id again from the restarted phone manager.
    PropertyManager::cleanup();

    ASSERT_TRUE(start(plat::DeviceProfile{}));
    ASSERT_TRUE(PropertyManager::init());
    EXPECT_EQ(PropertyManager::getProperty("VUID"), plat::DeviceProfile{}.phoneNumber);
    // Still 1: the second start found a number and showed no box.
    EXPECT_EQ(boxes.records().size(), 1u);
}

} // namespace
