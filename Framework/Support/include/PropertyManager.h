#pragma once

#include "PropertyValue.h"
#include "plat/Registry.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

// The process-wide store of named text settings, loaded at start from three layers: built-in
// defaults (with the phone number as VUID), the values under HKEY_CURRENT_USER "Software\Zorvetta"
// (for names without a built-in value) and its "override" subkey (which replaces built-in
// defaults only). setProperty changes a setting for the run and writes it under
// "Software\Zorvetta". Booleans are "1" and "0". UI thread.
class PropertyManager {
public:
    // Makes the store and loads the layers; false when it already exists. True even when a
    // registry key is missing.
    static bool init();
    static void cleanup();

    // The setting's text; empty when it has none or the store does not exist.
    static std::string getProperty(const std::string& name);
    // Changes the setting in memory (which stays even when writing fails) and writes it to the
    // registry; false when there is no store or the registry write failed.
    [[nodiscard]] static bool setProperty(const std::string& name, const std::string& value);

    // The value init gives a setting with a built-in default (that default, or its override from
    // the registry), readable before init: for managers that start before the settings.
    static std::string getBuiltInProperty(const std::string& name);

    // Names of the built-in settings that stand for what would otherwise be written into the code.
    static constexpr const char* DIGEST_KEY = "DIGESTKEY";                   // the client key of the digest
    static constexpr const char* BITRATE_HOST = "BITRATEHOST";               // the bit-rate test host (port 80)
    static constexpr const char* CARRIER_DESTINATION = "CARRIERDESTINATION"; // the carrier-proxy destination
    static constexpr const char* UPDATE_HOST = "UPDATEHOST";                 // the update server ("host[:port]")
    static constexpr const char* UPDATE_USER = "UPDATEUSER";                 // its login
    static constexpr const char* UPDATE_PASSWORD = "UPDATEPASSWORD";
    // The carrier's customer-care number and web site, as the purchase refusals tell the user.
    static constexpr const char* CUSTOMER_CARE_NUMBER = "CUSTOMERCARE";
    static constexpr const char* CARRIER_WEB_SITE = "CARRIERWEBSITE";

    ~PropertyManager();

private:
    PropertyManager() = default;
    void retrieveDefaultValues();
    void retrieveDynamicValues();
    void retrieveOverrideValues();
    void clear();
    // Opens a subkey of HKEY_CURRENT_USER; true when it opened and holds at least one value.
    static bool openRegistry(const char* subkey, std::optional<plat::RegistryKey>& key, size_t& valueCount);

    std::unordered_map<std::string, std::unique_ptr<PropertyValue>> values_;
};
