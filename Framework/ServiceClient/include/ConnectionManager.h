#pragma once

#include "ConnectionType.h"
#include "plat/ConnectionService.h"

#include <memory>
#include <string>

// Makes sure the phone has a data connection before the service client talks. It asks for an
// Internet connection as the phone is configured; when that fails it adds a temporary (volatile)
// HTTP provider entry that routes Internet traffic over "My ISP" without a proxy and asks again.
// cleanup releases the connection and puts the provider entries back as they were.
class ConnectionManager {
public:
    // False when the manager exists or no connection can be made even with the added entry.
    static bool init();
    static void cleanup();

    // Switch the connection in use; false in CONNECTION_NONE or when the new connection fails.
    static bool establishProxyConnection();
    static bool establishProxylessConnection();
    static ConnectionType getCurrentConnectionType();

    // The HTTP provider key (under HKEY_LOCAL_MACHINE) and the destination network of the requests.
    static constexpr const char* PROVIDER_KEY = "Comm\\ConnMgr\\Providers\\{EF097F4C-DC4B-4c98-8FF6-AEF805DC0E8E}";
    static constexpr const char* INTERNET_DESTINATION = "{436EF144-B4FB-4863-A041-8F905A62C572}";
    static constexpr const char* ISP_DESCRIPTION = "My ISP";

    ~ConnectionManager();

private:
    ConnectionManager() = default;
    enum : int { FOUND_CARRIER = 1, FOUND_ISP = 2 };
    int getNetworkGUIDs();
    bool establishConnection(bool proxy);
    void releaseConnection();
    bool setupProxylessConnection();
    bool cleanupProxylessConnection();
    bool toggleCarrierConnection(bool enable);

    std::string carrierDestination; // empty when not found
    std::string ispDestination;     // empty when not found
    plat::HCONNECTION connectionHandle = nullptr;
    ConnectionType currentType = CONNECTION_NONE;
    ConnectionType startType = CONNECTION_NONE;
};
