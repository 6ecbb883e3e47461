#pragma once

#include <optional>
#include <string>

// Short text messages through the text-message provider. Any thread.

namespace plat {

struct SmsTag;
using HSMS = SmsTag*;

// The provider that sends plain text messages.
inline constexpr const char* SMS_TEXT_PROVIDER = "Microsoft Text SMS Protocol";

inline constexpr int SMS_MESSAGE_CLASS_1 = 1;

// How the text provider sends one message.
struct SmsTextOptions {
    int messageClass = SMS_MESSAGE_CLASS_1;
    bool replace = false;
    bool statusReport = false;
};

// One message as it left the phone.
struct SmsMessage {
    std::string destination;  // international number
    std::string serviceCentre; // empty: the phone's default centre
    std::string text;
    SmsTextOptions options;
};

class Sms {
public:
    // Opens a provider for sending; false for an unknown provider or when it cannot be opened.
    [[nodiscard]] static bool open(const std::string& provider, HSMS& handle);
    // Sends one message; false when it could not be sent. A destination or centre longer than 256
    // characters is refused.
    [[nodiscard]] static bool send(HSMS handle, const std::string& destination,
                                   const std::optional<std::string>& serviceCentre, const std::string& text,
                                   const SmsTextOptions& options);
    static bool close(HSMS handle);
};

} // namespace plat
