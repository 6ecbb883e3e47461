#pragma once

#include "plat/ConnectionService.h"
#include "plat/Sms.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The phone behind the telephony, cellular, Connection Manager, text-message and device-identity
// services: a simulated device set by a profile file under the device root, and driven by tests.

namespace plat {

// Where the phone's media player keeps the skin file it takes its look from (machine registry).
inline constexpr const char* MEDIA_PLAYER_SKINS_KEY = "Software\\Microsoft\\MediaPlayer\\Skins";
inline constexpr const char* MEDIA_PLAYER_SKIN_VALUE = "OCXSkin";

// A platform step the simulated device can be told to fail.
enum class DeviceStep {
    LineInitialize,   // Telephony::initialize
    LineVersion,      // Telephony::negotiateApiVersion
    LineOpen,         // Telephony::open
    LineExtVersion,   // Telephony::negotiateExtVersion
    LineAddress,      // Telephony::addressCaps
    GeneralInfo,      // Telephony::generalInfo
    CurrentOperator,  // Telephony::currentOperator
    Destinations,     // ConnectionService::enumDestinations
    ConnectionStatus, // ConnectionService::detailedStatus
    Connect,          // ConnectionService::establishConnectionSync
    SmsOpen,          // Sms::open
    SmsSend,          // Sms::send
    OemInfo,          // DeviceIdentity::oemInfo
    UniqueId,         // DeviceIdentity::uniqueId
};

// The name of a step in the profile file ("lineInitialize", ...), and back.
std::string_view deviceStepName(DeviceStep step);
bool deviceStepFromName(std::string_view name, DeviceStep& step);

// How the simulated Connection Manager answers a connection request.
enum class ConnectionMode {
    Direct,   // every request connects
    Provider, // a request without the proxy flag connects only while an enabled proxyless HTTP
              // provider entry for the "My ISP" destination exists; proxy requests connect
    None,     // no request connects
};

enum class CallState { Idle, Talking, Calling, Incoming };

// Everything the simulated device is.
struct DeviceProfile {
    std::string phoneNumber = "15555550100";
    std::string deviceName = "Zorvetta Simulated Phone"; // the OEM information text
    std::string manufacturer = "Zorvetta";
    std::string model = "Simulated Phone";
    std::string serialNumber = "SIM-000000000001";
    std::string lineName = "Cellular Line"; // the name of the one line device
    std::string operatorLongName = "Pellix";
    std::string operatorShortName = "Pellix";
    std::string operatorNumeric = "31099";
    std::string deviceSecret = "zorvetta-simulated-device"; // makes the unique id
    std::vector<ConnectionDestination> destinations = {
        {"{436EF144-B4FB-4863-A041-8F905A62C572}", "The Internet"},
        {"{A1182988-0D73-439E-87AD-2A5B369F808B}", "My ISP"},
        {"{7022E968-5A97-4051-BC1C-C578E2FBA5D9}", "Pellix Network"},
    };
    ConnectionMode connection = ConnectionMode::Direct;
    bool radioOn = true;
    bool coverage = true;
    bool roaming = false;
    CallState call = CallState::Idle;
    // The media player's skin file setting (MEDIA_PLAYER_SKIN_VALUE), written when the registry
    // has none; empty writes nothing.
    std::string mediaPlayerSkin = "\\Windows\\Skins\\System.skn";
    std::set<DeviceStep> failures;

    // The phone status word the profile's radio, coverage, roaming and call state make.
    uint32_t statusWord() const;
};

// A profile read from text, with a description of each line that could not be used.
struct ProfileParse {
    DeviceProfile profile;
    std::vector<std::string> errors; // "line 3: ..." per line that was ignored
};

class SimulatedDevice {
public:
    // The profile file: "device-profile.txt" under the device root.
    static std::filesystem::path profileFile();
    // Reads "key = value" lines over the defaults; "#" starts a comment line. Bad lines are
    // described in errors and leave their setting at its default.
    static ProfileParse parseProfile(std::string_view text);
    // Makes the device from the profile file (the defaults when there is none), with nothing sent,
    // no connection and the status word written; errors of the file go to standard error and are
    // returned. Without a call, the first use of a device service does it.
    static std::vector<std::string> load();
    // Makes the device from a profile, as load does.
    static void configure(const DeviceProfile& profile);
    static DeviceProfile profile();

    // Writes a new phone status word to HKEY_LOCAL_MACHINE "System\State\Phone" "Status" (a
    // volatile key); watchers are told on the registry's notification thread.
    static void pushPhoneStatus(uint32_t word);
    // A call starts (talking, calling, incoming) or ends (idle): the profile's call state changes
    // and its status word is written, as pushPhoneStatus does.
    static void setCallState(CallState call);
    // Makes a step fail, or work again.
    static void setFailure(DeviceStep step, bool fail = true);

    // What left the device: the text messages sent, the connection requests made (in order), and
    // how many connections are held now.
    static std::vector<SmsMessage> smsOutbox();
    static std::vector<ConnectionRequest> connectionRequests();
    static size_t openConnections();
};

} // namespace plat
