#pragma once

#include <string>

// The part of the sign-in object that the service client fills just before it reports a failed
// sign-in: the error code and text. The sign-in object derives from it and passes this part as
// the failure datum of KeloService::Startup.
struct VendingError {
    int errorCode = 0;
    std::string errorText;
};
