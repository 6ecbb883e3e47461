/*
 * Owns the one sign-in instance: init makes it if there is none, authenticate forwards to it, and
 * cleanup deletes it and clears the pointer so that a later init starts afresh.
 */
#include "Vending.h"

#include "Pellix.h"

namespace {

Vending* instance = nullptr;

} // namespace

bool Vending::init() {
    if (instance == nullptr) {
        instance = new Pellix();
    }
    return true;
}

bool Vending::authenticate(AuthCallback callback, void* data) {
    if (instance == nullptr || callback == nullptr) {
        return false;
    }
    instance->authenticateUser(callback, data);
    return true;
}

void Vending::cleanup() {
    delete instance;
    instance = nullptr;
}

Vending* Vending::getInstance() { return instance; }
