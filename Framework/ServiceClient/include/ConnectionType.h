#pragma once

// The data connection in use.
enum ConnectionType : int {
    CONNECTION_PROXY = 0,     // through the carrier's proxy entry
    CONNECTION_PROXYLESS = 1, // through the "My ISP" entry without proxy
    CONNECTION_NONE = 2,
};
