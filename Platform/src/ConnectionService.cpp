/*
 * Answers connection requests from the simulated device's profile: which destinations exist,
 * whether a request connects and what state is reported. The service methods share the device
 * state and hold its mutex throughout; those that read the profile load it first, and a step
 * listed among the profile's failures makes its method fail. A handle lives in the state's
 * connection set from establishing until release.
 */
#include "plat/ConnectionService.h"

#include "DeviceState.h"
#include "plat/Registry.h"

#include <cstdio>
#include <random>

namespace plat {

namespace {

// Whether the HTTP provider holds an enabled entry for the "My ISP" destination.
bool proxylessEntryEnabled(const DeviceProfile& profile)
{
    for (const auto& d : profile.destinations) {
        if (d.description != CONNMGR_ISP_DESCRIPTION)
            continue;
        // The registry path is built from the destination's GUID. A missing key or an Enable value
        // other than 1 does not end the search, since another destination may carry the same
        // description.
        auto entry = RegistryKey::open(RegistryRoot::LocalMachine, std::string(CONNMGR_HTTP_PROVIDER_KEY) + "\\HTTP-" + d.guid);
        if (entry && entry->getDword("Enable") == 1u)
            return true;
    }
    return false;
}

bool connects(const DeviceProfile& profile, const ConnectionRequest& request)
{
    if (!profile.radioOn || !profile.coverage)
        return false;
    switch (profile.connection) {
    case ConnectionMode::Direct:
        return true;
    case ConnectionMode::Provider:
        // The proxy flag alone is enough here; the registry is read only when the flag is absent.
        return (request.flags & CONNMGR_FLAG_PROXY_HTTP) || proxylessEntryEnabled(profile);
    case ConnectionMode::None:
        return false;
    }
    return false;
}

} // namespace

std::optional<ConnectionDestination> ConnectionService::enumDestinations(uint32_t index)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    device::ensureLoaded(s);
    if (s.fails(DeviceStep::Destinations) || index >= s.profile.destinations.size())
        return std::nullopt;
    return s.profile.destinations[index];
}

bool ConnectionService::establishConnectionSync(const ConnectionRequest& request, HCONNECTION& handle,
                                                uint32_t /*timeoutMs*/, uint32_t& status)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    device::ensureLoaded(s);
    // Recorded before the checks, so a request that is then refused still appears in the list.
    s.requests.push_back(request);
    if (s.fails(DeviceStep::Connect) || request.destination.empty())
        return false;
    handle = s.newHandle<HCONNECTION>(s.connections);
    // A request that cannot connect still returns true with a live handle, and only the status
    // shows it is waiting. On a false return neither output is written.
    status = connects(s.profile, request) ? CONNMGR_STATUS_CONNECTED : CONNMGR_STATUS_WAITINGCONNECTION;
    return true;
}

bool ConnectionService::releaseConnection(HCONNECTION handle, bool /*cache*/)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    return s.release(s.connections, handle);
}

std::optional<std::vector<ConnectionStatusEntry>> ConnectionService::detailedStatus()
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    device::ensureLoaded(s);
    if (s.fails(DeviceStep::ConnectionStatus))
        return std::nullopt;
    std::vector<ConnectionStatusEntry> entries;
    for (const auto& d : s.profile.destinations)
        entries.push_back({d.description, d.guid, CONNMGR_STATUS_DISCONNECTED});
    return entries;
}

std::string createGuidText()
{
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    uint64_t hi = generator(), lo = generator();
    hi = (hi & ~0xF000ull) | 0x4000ull;                         // version 4
    lo = (lo & ~(0xC0ull << 56)) | (0x80ull << 56);              // RFC 4122 variant
    // Two braces, 32 digits and four hyphens make 38 characters, plus the terminating zero.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return text;
}

} // namespace plat
