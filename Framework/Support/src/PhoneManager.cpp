#include "PhoneManager.h"

#include "Events.h"
#include "Utils.h"
#include "plat/ConnectionService.h"
#include "plat/DeviceIdentity.h"

#include <utility>

std::unique_ptr<plat::RegistryNotification> PhoneManager::notification;
std::atomic<bool> PhoneManager::fRadioOff{false};
std::atomic<bool> PhoneManager::fCoverage{false};
std::atomic<bool> PhoneManager::fRoaming{false};
std::atomic<bool> PhoneManager::fCallTalking{false};
std::atomic<bool> PhoneManager::fCallCalling{false};
std::atomic<bool> PhoneManager::fIncomingCall{false};

namespace {

std::unique_ptr<PhoneManager>& manager()
{
    static std::unique_ptr<PhoneManager> instance;
    return instance;
}

constexpr uint32_t NO_DEVICE = 0xFFFFFFFFu;
constexpr size_t PHONE_NUMBER_LIMIT = 24;

// Data-connection descriptions that tell the carrier when the operator cannot be read, searched
// in order.
const std::pair<const char*, const char*> carrierConnections[] = {
    {"Pellix Network", "Pellix"},
    {"Pellix Orlimax", "Pellix"},
    {"Brandel Mobile Web", "Brandel"},
    {"Corvane Data", "Corvane"},
};

} // namespace

PhoneManager::PhoneManager() = default;

PhoneManager::~PhoneManager()
{
    cleanupTapi();
}

bool PhoneManager::init()
{
    if (manager())
        return false;
    manager().reset(new PhoneManager);
    PhoneManager& m = *manager();
    if (m.initTapi() < 0) {
        m.cleanupTapi();
        return false;
    }
    m.retrieveDeviceModel();
    bool read = m.retrieveSerialNumber() && (m.retrieveCarrierInfo() || m.retrieveCarrierInfoFromConnections());
    if (read) {
        m.retrievePhoneNumber();
        m.registerPhoneNotifications();
    }
    // Telephony is used only while starting.
    m.cleanupTapi();
    return read;
}

void PhoneManager::cleanup()
{
    if (notification)
        notification->close();
    notification.reset();
    manager().reset();
}

std::string PhoneManager::getDeviceModelName()
{
    return manager() ? manager()->deviceModel : std::string();
}

std::string PhoneManager::getDeviceSerialNumber()
{
    return manager() ? manager()->serialNumber : std::string();
}

std::string PhoneManager::getCarrierName()
{
    return manager() ? manager()->carrierName : std::string();
}

std::string PhoneManager::getPhoneNumber()
{
    return manager() ? manager()->phoneNumber : std::string();
}

int PhoneManager::initTapi()
{
    if (plat::Telephony::initialize(lineApp, deviceCount, apiVersion, plat::LINEINITIALIZEEXOPTION_USEEVENT))
        return -1;
    lineDeviceId = getTSPLineDeviceID(lineApp, deviceCount, plat::TAPI_VERSION_2_0, plat::TAPI_VERSION_2_0,
                                      plat::CELLULAR_LINE_NAME);
    if (lineDeviceId == NO_DEVICE)
        return -2;
    if (plat::Telephony::open(lineApp, lineDeviceId, line, apiVersion, plat::LINECALLPRIVILEGE_OWNER,
                              plat::LINEMEDIAMODE_INTERACTIVEVOICE | plat::LINEMEDIAMODE_DATAMODEM))
        return -3;
    if (plat::Telephony::negotiateExtVersion(lineApp, lineDeviceId, apiVersion, plat::CELLULAR_EXT_VERSION,
                                             plat::CELLULAR_EXT_VERSION, extVersion))
        return -4;
    return 0;
}

uint32_t PhoneManager::getTSPLineDeviceID(plat::HLINEAPP app, uint32_t deviceCount, uint32_t lowVersion,
                                          uint32_t highVersion, const std::string& lineName)
{
    for (uint32_t id = 0; id < deviceCount; ++id) {
        uint32_t version = 0;
        if (plat::Telephony::negotiateApiVersion(app, id, lowVersion, highVersion, version))
            continue;
        auto caps = plat::Telephony::deviceCaps(app, id, version);
        if (caps && caps->lineName == lineName)
            return id;
    }
    return NO_DEVICE;
}

bool PhoneManager::retrieveDeviceModel()
{
    auto oem = plat::DeviceIdentity::oemInfo();
    if (!oem)
        return false;
    deviceModel = *oem;
    return true;
}

bool PhoneManager::retrieveSerialNumber()
{
    auto info = plat::Telephony::generalInfo(line);
    if (!info)
        return false;
    serialNumber = info->serialNumber;
    return true;
}

bool PhoneManager::retrieveCarrierInfo()
{
    auto op = plat::Telephony::currentOperator(line);
    if (!op)
        return false;
    carrierName = op->longName;
    operatorNumber = op->numName;
    return true;
}

bool PhoneManager::retrieveCarrierInfoFromConnections()
{
    auto connections = plat::ConnectionService::detailedStatus();
    if (!connections)
        return false;
    for (const auto& c : *connections) {
        for (const auto& [description, carrier] : carrierConnections) {
            if (c.description == description) {
                carrierName = carrier;
                return true;
            }
        }
    }
    return false;
}

bool PhoneManager::retrievePhoneNumber()
{
    auto caps = plat::Telephony::addressCaps(lineApp, lineDeviceId, 0, apiVersion, extVersion);
    if (!caps || caps->address.empty())
        return false;
    phoneNumber = caps->address.substr(0, PHONE_NUMBER_LIMIT);
    return true;
}

void PhoneManager::registerPhoneNotifications()
{
    if (notification)
        notification->close();
    notification = plat::RegistryNotification::watch(plat::RegistryRoot::LocalMachine, "System\\State\\Phone",
                                                     "Status", onPhoneStateChanged);
}

void PhoneManager::onPhoneStateChanged(const plat::RegistryValue* value)
{
    if (!value)
        return;
    std::string data = value->bytes();
    uint32_t status = 0;
    for (size_t i = 0; i < 4 && i < data.size(); ++i)
        status |= static_cast<uint32_t>(static_cast<uint8_t>(data[i])) << (8 * i);
    handlePhoneActivities(status);
}

// Runs on the registry's notification thread: it only updates flags and posts events. Each Utils
// flag is set before its event goes, so the UI thread never reads an older value than the event.
void PhoneManager::handlePhoneActivities(uint32_t status)
{
    auto post = [](PhoneStateCode code) { Events::postEvent(EVENT_PHONE_STATE, static_cast<int>(code)); };
    fCallTalking = (status & STATUS_CALL_TALKING) != 0;
    fCallCalling = (status & STATUS_CALL_CALLING) != 0;
    fIncomingCall = (status & STATUS_INCOMING_CALL) != 0;

    bool radioOff = (status & STATUS_RADIO_OFF) != 0;
    if (fRadioOff.exchange(radioOff) != radioOff) {
        Utils::setRadioOn(!radioOff);
        post(radioOff ? PHONE_RADIO_OFF : PHONE_RADIO_ON);
    }
    bool coverage = (status & STATUS_DATA_COVERAGE) != 0;
    if (fCoverage.exchange(coverage) != coverage) {
        Utils::set1xRTTCoverageOn(coverage);
        post(coverage ? PHONE_COVERAGE_ON : PHONE_COVERAGE_OFF);
    }
    bool roaming = (status & STATUS_ROAMING) != 0;
    if (fRoaming.exchange(roaming) != roaming) {
        Utils::setRoamingOn(roaming);
        post(roaming ? PHONE_ROAMING_ON : PHONE_ROAMING_OFF);
    }
    post(fCallTalking || fCallCalling || fIncomingCall ? PHONE_CALL_IN_PROGRESS : PHONE_NO_CALL);
}

void PhoneManager::cleanupTapi()
{
    if (line)
        plat::Telephony::close(line);
    if (lineApp)
        plat::Telephony::shutdown(lineApp);
    line = nullptr;
    lineApp = nullptr;
}
