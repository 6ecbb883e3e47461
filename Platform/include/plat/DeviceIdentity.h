#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the device tells of itself.

namespace plat {

class DeviceIdentity {
public:
    // The OEM information text (the device's maker and model); nothing when it cannot be read.
    [[nodiscard]] static std::optional<std::string> oemInfo();
    // The device's unique identifier for one application: 20 bytes that depend on the device and on
    // the application data (at least 8 bytes); nothing for shorter data or when it cannot be read.
    [[nodiscard]] static std::optional<std::array<uint8_t, 20>> uniqueId(std::string_view applicationData,
                                                                         uint32_t version);
};

} // namespace plat
