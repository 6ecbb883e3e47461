#pragma once

#include "plat/Registry.h"
#include "plat/Telephony.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// What the system knows of the phone: read once at start through the telephony and cellular
// services (model, serial number, carrier, own number), then the phone status word watched for
// the rest of the run. Each change of radio, data coverage or roaming, and every report of the
// call state, is posted as EVENT_PHONE_STATE and mirrored in the Utils flags.
class PhoneManager {
public:
    // Bits of the phone status word (HKEY_LOCAL_MACHINE "System\State\Phone", value "Status").
    static constexpr uint32_t STATUS_RADIO_OFF = 0x00000010;
    static constexpr uint32_t STATUS_ROAMING = 0x00000200;
    static constexpr uint32_t STATUS_INCOMING_CALL = 0x00010000;
    static constexpr uint32_t STATUS_CALL_CALLING = 0x00020000;
    static constexpr uint32_t STATUS_DATA_COVERAGE = 0x10000000;
    static constexpr uint32_t STATUS_CALL_TALKING = 0x20000000;

    // The parameter of EVENT_PHONE_STATE.
    enum PhoneStateCode : int {
        PHONE_CALL_IN_PROGRESS = 0,
        PHONE_NO_CALL = 1,
        PHONE_COVERAGE_ON = 2,
        PHONE_COVERAGE_OFF = 3,
        PHONE_ROAMING_ON = 4,
        PHONE_ROAMING_OFF = 5,
        PHONE_RADIO_ON = 6,
        PHONE_RADIO_OFF = 7,
    };

    // Makes the manager, reads the phone and starts watching its status. False when the manager
    // exists, when telephony cannot be opened, when the serial number cannot be read or when no
    // carrier can be found (the manager then stays made with what it read).
    static bool init();
    // Stops watching and destroys the manager.
    static void cleanup();

    // Texts read at start ("unknown" when they could not be read; the phone number is empty then).
    static std::string getDeviceModelName();
    static std::string getDeviceSerialNumber();
    static std::string getCarrierName();
    static std::string getPhoneNumber();

    ~PhoneManager();

private:
    PhoneManager();
    int initTapi();
    static uint32_t getTSPLineDeviceID(plat::HLINEAPP app, uint32_t deviceCount, uint32_t lowVersion,
                                       uint32_t highVersion, const std::string& lineName);
    bool retrieveDeviceModel();
    bool retrieveSerialNumber();
    bool retrieveCarrierInfo();
    bool retrieveCarrierInfoFromConnections();
    bool retrievePhoneNumber();
    void registerPhoneNotifications();
    static void handlePhoneActivities(uint32_t status);
    static void onPhoneStateChanged(const plat::RegistryValue* value);
    void cleanupTapi();

    std::string deviceModel = "unknown";
    std::string serialNumber = "unknown";
    std::string carrierName = "unknown";
    std::string operatorNumber = "unknown";
    std::string phoneNumber;
    plat::HLINEAPP lineApp = nullptr;
    plat::HLINE line = nullptr;
    uint32_t deviceCount = 0;
    uint32_t apiVersion = 0x20000;
    uint32_t extVersion = 0;
    uint32_t lineDeviceId = 0xFFFFFFFFu;

    static std::unique_ptr<plat::RegistryNotification> notification;
    static std::atomic<bool> fRadioOff;
    static std::atomic<bool> fCoverage;
    static std::atomic<bool> fRoaming;
    static std::atomic<bool> fCallTalking;
    static std::atomic<bool> fCallCalling;
    static std::atomic<bool> fIncomingCall;
};
