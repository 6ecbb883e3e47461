/*
 * Answers telephone line calls from the shared device state and its profile. A caller begins with
 * initialize, whose application handle serves the version, capability and open calls; the line
 * handle from open then serves generalInfo and currentOperator. Only initialize loads the profile,
 * since the other calls need a handle that exists after it. Steps listed in the profile's failures
 * fail on purpose, and failures come back as a LINEERR code or an empty optional.
 */
#include "plat/Telephony.h"

#include "DeviceState.h"

namespace plat {

namespace {

// The simulated phone has one line device: the cellular line, named by the profile.
constexpr uint32_t LINE_DEVICES = 1;

// Both ends belong to the range, so low == high == version fits.
bool versionFits(uint32_t version, uint32_t low, uint32_t high)
{
    return low <= version && version <= high;
}

// LINEERR_OK for a live application asking for a line device there is, else why not.
long lineDeviceError(const device::State& s, HLINEAPP app, uint32_t deviceId)
{
    // The handle is tested first, so a call with both a dead handle and a bad device id reports
    // the handle.
    if (!s.isLive(s.lineApps, app))
        return LINEERR_INVALAPPHANDLE;
    if (deviceId >= LINE_DEVICES)
        return LINEERR_BADDEVICEID;
    return LINEERR_OK;
}

// The one version the line offers for step, when it lies within [low, high].
long negotiate(HLINEAPP app, uint32_t deviceId, DeviceStep step, uint32_t offered, uint32_t low, uint32_t high,
               uint32_t& version)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    // Relies on LINEERR_OK being zero: any other code is returned at once.
    if (long error = lineDeviceError(s, app, deviceId))
        return error;
    // A simulated failure looks to the caller like a range that doesn't fit. In both cases version
    // keeps its earlier value.
    if (s.fails(step) || !versionFits(offered, low, high))
        return LINEERR_INCOMPATIBLEAPIVERSION;
    version = offered;
    return LINEERR_OK;
}

} // namespace

long Telephony::initialize(HLINEAPP& app, uint32_t& deviceCount, uint32_t apiVersion, uint32_t /*options*/)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    device::ensureLoaded(s);
    // Comes before the version test, so a simulated failure hides a wrong version.
    if (s.fails(DeviceStep::LineInitialize))
        return LINEERR_OPERATIONFAILED;
    // Needs this very version; a range is accepted only by the negotiate calls.
    if (apiVersion != TAPI_VERSION_2_0)
        return LINEERR_INCOMPATIBLEAPIVERSION;
    app = s.newHandle<HLINEAPP>(s.lineApps);
    deviceCount = LINE_DEVICES;
    return LINEERR_OK;
}

long Telephony::negotiateApiVersion(HLINEAPP app, uint32_t deviceId, uint32_t low, uint32_t high, uint32_t& version)
{
    return negotiate(app, deviceId, DeviceStep::LineVersion, TAPI_VERSION_2_0, low, high, version);
}

// No DeviceStep covers this call, so it fails only for a dead handle or an unknown device id.
std::optional<LineDeviceCaps> Telephony::deviceCaps(HLINEAPP app, uint32_t deviceId, uint32_t /*version*/)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    if (lineDeviceError(s, app, deviceId) != LINEERR_OK)
        return std::nullopt;
    return LineDeviceCaps{s.profile.lineName};
}

long Telephony::open(HLINEAPP app, uint32_t deviceId, HLINE& line, uint32_t /*version*/, uint32_t /*privileges*/,
                     uint32_t /*mediaModes*/)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    if (long error = lineDeviceError(s, app, deviceId))
        return error;
    if (s.fails(DeviceStep::LineOpen))
        return LINEERR_RESOURCEUNAVAIL;
    // Lines have a table of their own, apart from the applications, and the line isn't tied to app
    // here.
    line = s.newHandle<HLINE>(s.lines);
    return LINEERR_OK;
}

long Telephony::negotiateExtVersion(HLINEAPP app, uint32_t deviceId, uint32_t /*apiVersion*/, uint32_t low,
                                    uint32_t high, uint32_t& extVersion)
{
    return negotiate(app, deviceId, DeviceStep::LineExtVersion, CELLULAR_EXT_VERSION, low, high, extVersion);
}

std::optional<LineAddressCaps> Telephony::addressCaps(HLINEAPP app, uint32_t deviceId, uint32_t addressId,
                                                      uint32_t /*version*/, uint32_t /*extVersion*/)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    // The line has a single address, number 0. The caller can't tell from the empty result which
    // of the checks failed.
    if (lineDeviceError(s, app, deviceId) != LINEERR_OK || addressId != 0 || s.fails(DeviceStep::LineAddress))
        return std::nullopt;
    return LineAddressCaps{s.profile.phoneNumber};
}

long Telephony::close(HLINE line)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    return s.release(s.lines, line) ? LINEERR_OK : LINEERR_INVALLINEHANDLE;
}

long Telephony::shutdown(HLINEAPP app)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    return s.release(s.lineApps, app) ? LINEERR_OK : LINEERR_INVALAPPHANDLE;
}

std::optional<LineGeneralInfo> Telephony::generalInfo(HLINE line)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    if (!s.isLive(s.lines, line) || s.fails(DeviceStep::GeneralInfo))
        return std::nullopt;
    const auto& p = s.profile;
    // The third field is fixed here; the others come from the profile.
    return LineGeneralInfo{p.manufacturer, p.model, "1.0", p.serialNumber};
}

std::optional<LineOperator> Telephony::currentOperator(HLINE line)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    const auto& p = s.profile;
    // No operator while the radio is off or none is named.
    if (!s.isLive(s.lines, line) || s.fails(DeviceStep::CurrentOperator) || !p.radioOn || p.operatorLongName.empty())
        return std::nullopt;
    return LineOperator{p.operatorLongName, p.operatorShortName, p.operatorNumeric};
}

} // namespace plat
