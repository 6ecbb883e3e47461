#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Telephony on the phone's line devices, and the cellular line's own information. Answers are
// 0 for success and a negative LINEERR_ value otherwise. Any thread.

namespace plat {

struct LineAppTag;
using HLINEAPP = LineAppTag*; // one use of telephony, from initialize to shutdown
struct LineTag;
using HLINE = LineTag*;       // an open line device

inline constexpr uint32_t TAPI_VERSION_2_0 = 0x20000;
inline constexpr uint32_t CELLULAR_EXT_VERSION = 0x10000;
inline constexpr uint32_t LINEINITIALIZEEXOPTION_USEEVENT = 2;
inline constexpr uint32_t LINECALLPRIVILEGE_OWNER = 4;
inline constexpr uint32_t LINEMEDIAMODE_INTERACTIVEVOICE = 0x4;
inline constexpr uint32_t LINEMEDIAMODE_DATAMODEM = 0x10;
// The name of the cellular line device.
inline constexpr const char* CELLULAR_LINE_NAME = "Cellular Line";

inline constexpr long LINEERR_OK = 0;
inline constexpr long LINEERR_BADDEVICEID = -2;
inline constexpr long LINEERR_INCOMPATIBLEAPIVERSION = -3;
inline constexpr long LINEERR_INVALAPPHANDLE = -4;
inline constexpr long LINEERR_OPERATIONFAILED = -5;
inline constexpr long LINEERR_INVALLINEHANDLE = -6;
inline constexpr long LINEERR_RESOURCEUNAVAIL = -7;

// What a line device says of itself.
struct LineDeviceCaps {
    std::string lineName;
};

// What an address of a line says of itself: for the cellular line's address 0, the phone's own
// number (empty when the line does not know it).
struct LineAddressCaps {
    std::string address;
};

// The cellular line's general information.
struct LineGeneralInfo {
    std::string manufacturer;
    std::string model;
    std::string revision;
    std::string serialNumber;
};

// The network operator the phone is registered with now.
struct LineOperator {
    std::string longName;
    std::string shortName;
    std::string numName; // the numeric name (country and network code)
};

class Telephony {
public:
    // Starts a use of telephony and tells how many line devices there are.
    [[nodiscard]] static long initialize(HLINEAPP& app, uint32_t& deviceCount, uint32_t apiVersion,
                                         uint32_t options);
    // Agrees on an API version within [low, high] for a device.
    [[nodiscard]] static long negotiateApiVersion(HLINEAPP app, uint32_t deviceId, uint32_t low, uint32_t high,
                                                  uint32_t& version);
    [[nodiscard]] static std::optional<LineDeviceCaps> deviceCaps(HLINEAPP app, uint32_t deviceId, uint32_t version);
    [[nodiscard]] static long open(HLINEAPP app, uint32_t deviceId, HLINE& line, uint32_t version,
                                   uint32_t privileges, uint32_t mediaModes);
    // Agrees on the line's extension version within [low, high].
    [[nodiscard]] static long negotiateExtVersion(HLINEAPP app, uint32_t deviceId, uint32_t apiVersion,
                                                  uint32_t low, uint32_t high, uint32_t& extVersion);
    [[nodiscard]] static std::optional<LineAddressCaps> addressCaps(HLINEAPP app, uint32_t deviceId,
                                                                    uint32_t addressId, uint32_t version,
                                                                    uint32_t extVersion);
    static long close(HLINE line);
    static long shutdown(HLINEAPP app);

    // The cellular library's information on an open cellular line.
    [[nodiscard]] static std::optional<LineGeneralInfo> generalInfo(HLINE line);
    [[nodiscard]] static std::optional<LineOperator> currentOperator(HLINE line);
};

} // namespace plat
