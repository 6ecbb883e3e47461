#pragma once

#include "Vending.h"

// The carrier's sign-in: the stored user id (UID) and the phone's number (VUID) go to the
// service client's start-up sign-in, with a new account asked for when no user id is stored.
class Pellix : public Vending {
public:
    void authenticateUser(AuthCallback callback, void* data) override;

    // The start-up callbacks; object is the VendingError part of the instance.
    static void onAuthenticated(void* object);
    static void onAuthenticationFailed(void* object);
};
