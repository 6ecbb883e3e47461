#pragma once

#include "plat/SimulatedDevice.h"

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace plat::device {

// The simulated device behind the device services. Handles are names drawn from one counter, so
// a stale handle never names a live object.
struct State {
    std::mutex mutex;
    bool loaded = false;
    DeviceProfile profile;
    std::vector<SmsMessage> outbox;
    std::vector<ConnectionRequest> requests;
    std::set<uintptr_t> lineApps;
    std::set<uintptr_t> lines;
    std::set<uintptr_t> connections;
    std::set<uintptr_t> smsHandles;
    uintptr_t lastHandle = 0;

    bool fails(DeviceStep step) const { return profile.failures.count(step) != 0; }

    template <typename Handle>
    Handle newHandle(std::set<uintptr_t>& live)
    {
        live.insert(++lastHandle);
        return reinterpret_cast<Handle>(lastHandle);
    }
    template <typename Handle>
    static bool isLive(const std::set<uintptr_t>& live, Handle h)
    {
        return live.count(reinterpret_cast<uintptr_t>(h)) != 0;
    }
    template <typename Handle>
    static bool release(std::set<uintptr_t>& live, Handle h)
    {
        return live.erase(reinterpret_cast<uintptr_t>(h)) != 0;
    }
};

// The device, made from the profile file on first use. Hold its mutex while using it.
State& state();
void ensureLoaded(State& s);
std::vector<std::string> loadLocked(State& s);
void configureLocked(State& s, const DeviceProfile& profile);

} // namespace plat::device
