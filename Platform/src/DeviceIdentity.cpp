#include "plat/DeviceIdentity.h"

#include "DeviceState.h"

#include <openssl/sha.h>

namespace plat {

std::optional<std::string> DeviceIdentity::oemInfo()
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    device::ensureLoaded(s);
    if (s.fails(DeviceStep::OemInfo))
        return std::nullopt;
    return s.profile.deviceName;
}

std::optional<std::array<uint8_t, 20>> DeviceIdentity::uniqueId(std::string_view applicationData, uint32_t version)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    device::ensureLoaded(s);
    if (applicationData.size() < 8 || version != 1 || s.fails(DeviceStep::UniqueId))
        return std::nullopt;
    // The device's secret and the application's data, hashed: stable per device and application,
    // and telling nothing of the secret.
    std::string input = s.profile.deviceSecret;
    input.push_back('\0');
    input.append(applicationData);
    std::array<uint8_t, 20> id{};
    SHA1(reinterpret_cast<const unsigned char*>(input.data()), input.size(), id.data());
    return id;
}

} // namespace plat
