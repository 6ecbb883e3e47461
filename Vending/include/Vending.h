#pragma once

#include "AuthInfo.h"
#include "VendingError.h"

// The start-up sign-in: one process-wide instance (the carrier's subclass) that signs the
// subscriber in and reports the outcome once, as an AuthInfo that lives while the callback runs.
// The service client fills the VendingError part before it reports a failure.
class Vending : public VendingError {
public:
    using AuthCallback = void (*)(AuthInfo* info, void* data);

    Vending() = default;
    Vending(const Vending&) = default;
    Vending& operator=(const Vending&) = default;
    virtual ~Vending() = default;

    // Makes the carrier's instance unless there is one; true when one exists afterwards.
    static bool init();
    // Starts the sign-in; false without an instance or a callback (nothing is called then).
    static bool authenticate(AuthCallback callback, void* data);
    static void cleanup();
    // The instance; null before init and after cleanup.
    static Vending* getInstance();

    // Signs in; the outcome comes later through the callback.
    virtual void authenticateUser(AuthCallback callback, void* data) = 0;

    AuthCallback callback = nullptr;
    void* callbackData = nullptr; // not owned
};
