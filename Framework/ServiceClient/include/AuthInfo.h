#pragma once

#include <string>

// The outcome of the sign-in. It lives only while the callback that receives it runs.
struct AuthInfo {
    bool fSuccess = false;
    int errorCode = 0;     // the service's error code on failure
    std::string errorText; // the service's error text on failure
};
