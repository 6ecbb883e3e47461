#include "Logging.h"
#include "PhoneManager.h"
#include "PropertyManager.h"
#include "Utils.h"

#include "DeviceRoot.h"
#include "SpineFixture.h"
#include "plat/MessageBoxRecorder.h"

namespace {

// The phone manager watching a simulated phone, with a main window that receives its events.
class PhoneStateTest : public DeviceRootOn<SpineFixture> {
protected:
    void SetUp() override
    {
        DeviceRootOn<SpineFixture>::SetUp();
        // The flags are static and outlive a test, so each test begins with the radio on, no
        // coverage and no roaming.
        Utils::setRadioOn(true);
        Utils::set1xRTTCoverageOn(false);
        Utils::setRoamingOn(false);
    }
    void TearDown() override
    {
        PropertyManager::cleanup();
        PhoneManager::cleanup();
        Logging::cleanup();
        DeviceRootOn<SpineFixture>::TearDown();
    }

    // The codes of the EVENT_PHONE_STATE messages that arrived since the last call.
    std::vector<int> phoneEvents()
    {
        // The notification has to be handled first, because it posts the messages that the pump
        // then delivers.
        plat::Registry::waitForNotifications();
        plat::pumpUntilIdle();
        std::vector<int> codes;
        for (const auto& m : seenOf(EVENT_PHONE_STATE)) {
            EXPECT_EQ(m.lParam, 0); // one parameter only
            codes.push_back(static_cast<int>(m.wParam));
        }
        seen.clear();
        return codes;
    }
};

TEST_F(PhoneStateTest, EachStatusWordPostsItsChangesAndTheCallState)
{
    ASSERT_TRUE(PhoneManager::init());
    EXPECT_EQ(phoneEvents(), std::vector<int>{}); // the word at start is not a change

    // RADIO_OFF works the other way round from the rest: a set bit means that the radio is off.
    constexpr uint32_t RADIO_OFF = 0x10, ROAMING = 0x200, INCOMING = 0x10000, CALLING = 0x20000,
                       COVERAGE = 0x10000000, TALKING = 0x20000000;
    // The codes come in a fixed order: radio 6 on or 7 off, coverage 2 or 3, roaming 4 or 5, then
    // the call state, 0 with a call and 1 without. Going from ROAMING to COVERAGE turns coverage
    // on and roaming off, which gives 2, 5, 1. INCOMING, CALLING and TALKING each count as a call.
    const struct {
        uint32_t word;
        std::vector<int> codes;
        bool radioOn, coverage, roaming;
    } steps[] = {
        {TALKING, {0}, true, false, false},
        {0, {1}, true, false, false},
        {ROAMING, {4, 1}, true, false, true},
        {ROAMING, {1}, true, false, true}, // roaming is told once
        {COVERAGE, {2, 5, 1}, true, true, false},
        {COVERAGE, {1}, true, true, false},
        {RADIO_OFF, {7, 3, 1}, false, false, false},
        {RADIO_OFF | INCOMING, {0}, false, false, false},
        {CALLING, {6, 0}, true, false, false},
        {COVERAGE | ROAMING | TALKING | CALLING, {2, 4, 0}, true, true, true},
        {0xFFFFFFFF, {7, 0}, false, true, true},
        {0, {6, 3, 5, 1}, true, false, false},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& s = steps[i];
        plat::SimulatedDevice::pushPhoneStatus(s.word);
        // This has to come before the flag checks, since it waits until the word has been handled.
        EXPECT_EQ(phoneEvents(), s.codes) << "step " << i << " word " << std::hex << s.word;
        EXPECT_EQ(Utils::getRadioOn(), s.radioOn) << "step " << i;
        EXPECT_EQ(Utils::get1xRTTCoverageOn(), s.coverage) << "step " << i;
        EXPECT_EQ(Utils::getRoamingOn(), s.roaming) << "step " << i;
    }

    PhoneManager::cleanup();
    // While the watch runs, even an unchanged word posts the call state, so getting no code at all
    // proves that it has ended.
    plat::SimulatedDevice::pushPhoneStatus(TALKING);
    EXPECT_EQ(phoneEvents(), std::vector<int>{});
}

// The six flags are the process's: they start false once, and a start after a clean-up goes on
// from what the phone said last.
TEST_F(PhoneStateTest, AStartAgainGoesOnFromWhatThePhoneSaidLast)
{
    constexpr uint32_t ROAMING = 0x200;
    ASSERT_TRUE(PhoneManager::init());
    plat::SimulatedDevice::pushPhoneStatus(ROAMING);
    EXPECT_EQ(phoneEvents(), (std::vector<int>{4, 1}));
    PhoneManager::cleanup();

    ASSERT_TRUE(PhoneManager::init());
    plat::SimulatedDevice::pushPhoneStatus(ROAMING);
    EXPECT_EQ(phoneEvents(), std::vector<int>{1}) << "roaming was told already";
    plat::SimulatedDevice::pushPhoneStatus(0);
    EXPECT_EQ(phoneEvents(), (std::vector<int>{5, 1}));
}

TEST_F(PhoneStateTest, AFailedStartWatchesNothing)
{
    plat::DeviceProfile p;
    // This step fails late, after the model has been read. With a working watch, the roaming word
    // below would give the codes 4 and 1.
    p.failures.insert(plat::DeviceStep::GeneralInfo);
    plat::SimulatedDevice::configure(p);
    EXPECT_FALSE(PhoneManager::init());
    plat::SimulatedDevice::pushPhoneStatus(0x200);
    EXPECT_EQ(phoneEvents(), std::vector<int>{});
}

TEST_F(PhoneStateTest, SettingsWithoutAPhoneNumberTellTheUserAndExit)
{
    ASSERT_TRUE(Logging::init());
    plat::MessageBoxRecorder boxes;
    plat::DeviceProfile p;
    // Reading the number succeeds here but yields nothing, so the phone manager starts; an empty
    // number is treated like one that could not be read.
    p.phoneNumber = "";
    plat::SimulatedDevice::configure(p);
    ASSERT_TRUE(PhoneManager::init());
    EXPECT_EQ(PhoneManager::getPhoneNumber(), "");
    ASSERT_TRUE(PropertyManager::init()); // start-up goes on until the exit is handled
    ASSERT_EQ(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].text,
              "Authentication failed because your phone number could not be determined.  Select OK to exit.");
    EXPECT_EQ(boxes.records()[0].caption, "Zorvetta");
    // The mask keeps the icon part of the type and leaves out the buttons.
    EXPECT_EQ(boxes.records()[0].type & 0xF0u, plat::MB_ICONERROR);
    EXPECT_EQ(PropertyManager::getProperty("VUID"), "");
    EXPECT_EQ(PropertyManager::getProperty("VID"), "PELLIX-ZORVETTA15WM_PROD");
    // The exit has only been posted so far, and the window is destroyed when the message is
    // handled.
    plat::pumpUntilIdle();
    EXPECT_EQ(seenOf(plat::WM_DESTROY).size(), 1u); // EVENT_EXIT
    // The alert is logged as well as shown, which is why logging was started first.
    ASSERT_EQ(Logging::getLogCount(), 1);
    EXPECT_EQ(Logging::getLogInfo(0)->name, "app.alert");
}

} // namespace
