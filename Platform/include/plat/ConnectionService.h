#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The Connection Manager: the phone's data-connection destinations, synchronous connection
// requests and their release, and the status of the connections it knows. Any thread.

namespace plat {

struct ConnectionTag;
using HCONNECTION = ConnectionTag*;

// The HTTP provider's registry key (under HKEY_LOCAL_MACHINE): one entry "HTTP-" + a source
// destination's GUID per network that carries HTTP; the simulated device makes it at each start
// (volatile), with an enabled entry for each destination other than the Internet and "My ISP".
inline constexpr const char* CONNMGR_HTTP_PROVIDER_KEY = "Comm\\ConnMgr\\Providers\\{EF097F4C-DC4B-4c98-8FF6-AEF805DC0E8E}";
inline constexpr const char* CONNMGR_INTERNET_DESTINATION = "{436EF144-B4FB-4863-A041-8F905A62C572}";
inline constexpr const char* CONNMGR_ISP_DESCRIPTION = "My ISP";

// One destination network; its GUID as text with braces ("{436EF144-...}").
struct ConnectionDestination {
    std::string guid;
    std::string description;
};

inline constexpr uint32_t CONNMGR_PARAM_GUIDDESTNET = 0x1;
inline constexpr uint32_t CONNMGR_FLAG_PROXY_HTTP = 0x1;
inline constexpr uint32_t CONNMGR_PRIORITY_USERINTERACTIVE = 0x8000;
inline constexpr uint32_t CONNMGR_STATUS_CONNECTED = 0x10;
inline constexpr uint32_t CONNMGR_STATUS_DISCONNECTED = 0x20;
inline constexpr uint32_t CONNMGR_STATUS_WAITINGCONNECTION = 0x40;

// A connection request.
struct ConnectionRequest {
    uint32_t size = 64;
    uint32_t params = CONNMGR_PARAM_GUIDDESTNET;
    uint32_t flags = 0;
    uint32_t priority = CONNMGR_PRIORITY_USERINTERACTIVE;
    bool exclusive = false;
    bool disabled = false;
    std::string destination; // GUID text of the destination network
};

// One connection the Connection Manager knows, as its detailed status lists it.
struct ConnectionStatusEntry {
    std::string description;
    std::string destination; // GUID text
    uint32_t status = CONNMGR_STATUS_DISCONNECTED;
};

class ConnectionService {
public:
    // The destination at an index (0 upward); nothing past the last one.
    [[nodiscard]] static std::optional<ConnectionDestination> enumDestinations(uint32_t index);
    // Asks for a connection and waits for it at most timeoutMs. True when the request was taken:
    // status then tells whether it is connected, and handle names the request (to be released).
    [[nodiscard]] static bool establishConnectionSync(const ConnectionRequest& request, HCONNECTION& handle,
                                                      uint32_t timeoutMs, uint32_t& status);
    // Releases a connection; false for an unknown handle.
    static bool releaseConnection(HCONNECTION handle, bool cache);
    // Every connection known, in order; nothing when the status cannot be read.
    [[nodiscard]] static std::optional<std::vector<ConnectionStatusEntry>> detailedStatus();
};

// A new random GUID as upper-case text with braces.
std::string createGuidText();

} // namespace plat
