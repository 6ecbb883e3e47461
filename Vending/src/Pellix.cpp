/*
 * Starts the carrier's sign-in with the stored ids and turns whichever start-up callback comes
 * back into an AuthInfo for the caller.
 */
#include "Pellix.h"

#include "KeloService.h"
#include "PropertyManager.h"

namespace {

// object must be cast back to VendingError, the type it was passed as, before the step down to
// Pellix, because a base part may lie at a different address from the whole object.
Pellix* fromObject(void* object) {
    return object != nullptr ? static_cast<Pellix*>(static_cast<VendingError*>(object)) : nullptr;
}

void report(void* object, bool success) {
    Pellix* self = fromObject(object);
    if (self == nullptr || self->callback == nullptr) {
        return;
    }
    AuthInfo info;
    info.fSuccess = success;
    if (!success) {
        info.errorCode = self->errorCode;
        info.errorText = self->errorText;
    }
    self->callback(&info, self->callbackData);
}

} // namespace

void Pellix::authenticateUser(AuthCallback cb, void* data) {
    const std::string user = PropertyManager::getProperty("UID");
    const std::string vendorUser = PropertyManager::getProperty("VUID");
    // Stored before Startup, so a callback made during that call already finds them.
    callback = cb;
    callbackData = data;
    // Both data words name the VendingError part: the service client writes the error there.
    VendingError* self = this;
    KeloService::Startup(user, vendorUser, user.empty(), onAuthenticated, self, onAuthenticationFailed, self);
}

void Pellix::onAuthenticated(void* object) { report(object, true); }

void Pellix::onAuthenticationFailed(void* object) { report(object, false); }
