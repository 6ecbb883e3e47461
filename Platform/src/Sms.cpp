/*
 * Simulates text messaging on the shared device state: open gives a handle, send needs it and adds
 * the message to the outbox, and close gives it back.
 */
#include "plat/Sms.h"

#include "DeviceState.h"

namespace plat {

namespace {

constexpr size_t ADDRESS_LIMIT = 256;

} // namespace

bool Sms::open(const std::string& provider, HSMS& handle)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    device::ensureLoaded(s);
    if (provider != SMS_TEXT_PROVIDER || s.fails(DeviceStep::SmsOpen))
        return false;
    handle = s.newHandle<HSMS>(s.smsHandles);
    return true;
}

bool Sms::send(HSMS handle, const std::string& destination, const std::optional<std::string>& serviceCentre,
               const std::string& text, const SmsTextOptions& options)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    // Numbers are checked for length only, 1 to 256 bytes. The service centre may be absent but
    // not empty, and is then recorded as an empty text. A refused message leaves no trace in the
    // outbox.
    if (!s.isLive(s.smsHandles, handle) || destination.empty() || destination.size() > ADDRESS_LIMIT
        || (serviceCentre && (serviceCentre->empty() || serviceCentre->size() > ADDRESS_LIMIT))
        || s.fails(DeviceStep::SmsSend) || !s.profile.radioOn)
        return false;
    s.outbox.push_back({destination, serviceCentre.value_or(""), text, options});
    return true;
}

bool Sms::close(HSMS handle)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    return s.release(s.smsHandles, handle);
}

} // namespace plat
