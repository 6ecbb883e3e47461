#include "Utils.h"

#include "Logging.h"
#include "Network.h"
#include "PropertyManager.h"
#include "Sha1Context.h"
#include "plat/DeviceIdentity.h"
#include "plat/Display.h"
#include "plat/FileSystem.h"
#include "plat/MessageBox.h"
#include "plat/Shell.h"
#include "plat/Sms.h"
#include "plat/Window.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

plat::HWND Utils::mainWnd = nullptr;
plat::HINSTANCE Utils::instance = nullptr;
plat::DeviceContext* Utils::mainDC = nullptr;
plat::DeviceContext* Utils::drawDC = nullptr;
OrientationType Utils::orientation = ORIENTATION_NONE;
OrientationType Utils::origOrientation = ORIENTATION_NONE;
ScreenType Utils::currentScreen = SCREEN_NONE;
ScreenType Utils::previousScreen = SCREEN_NONE;
int (*Utils::epoch)() = nullptr;
void (*Utils::systime)(int, SYSTEMTIME&) = nullptr;
long Utils::appStartTime = static_cast<long>(plat::clock().milliseconds());
FullscreenSupport Utils::fullscreenSupport = FULLSCREEN_UNKNOWN;
bool Utils::fullscreen = false;
std::atomic<bool> Utils::fRadioOn{true};
std::atomic<bool> Utils::f1xRTTCoverage{false};
std::atomic<bool> Utils::fRoaming{false};
long Utils::breakTimerWarning = 0;
long Utils::breakTimerShutdown = 0;
bool Utils::messageBoxUp = false;
std::recursive_mutex Utils::criticalSection;
uint64_t Utils::uniqueId = 0;
char Utils::numberBuffer[20] = {};
Network* Utils::network = nullptr;
bool Utils::bitRateCheck = false;

namespace {

std::string& deviceName()
{
    static std::string name;
    return name;
}

// ---- UTF-8 and UTF-32 ----

void appendUtf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The code points of a UTF-8 text; a malformed sequence gives one U+FFFD per byte.
std::u32string decodeUtf8(const char* text)
{
    std::u32string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned char b = *p;
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
        bool ok = extra >= 0;
        for (int i = 1; ok && i <= extra; ++i) {
            ok = (p[i] & 0xC0) == 0x80;
            c = (c << 6) | (p[i] & 0x3F);
        }
        constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += U'\xFFFD';
            ++p;
            continue;
        }
        out += c;
        p += extra + 1;
    }
    return out;
}

std::string encodeUtf8(const wchar_t* text)
{
    std::string out;
    for (; *text; ++text)
        appendUtf8(out, static_cast<char32_t>(*text));
    return out;
}

bool isWebAddress(const std::string& url)
{
    auto hasScheme = [&](const char* scheme) {
        size_t n = std::strlen(scheme);
        if (url.size() <= n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
                return false;
        return true;
    };
    return hasScheme("http://") || hasScheme("https://");
}

// A wide text as UTF-8, cut to at most limit characters; empty for null.
std::string narrowed(const wchar_t* text, size_t limit)
{
    std::string out;
    for (size_t n = 0; text && text[n] && n < limit; ++n)
        appendUtf8(out, static_cast<char32_t>(text[n]));
    return out;
}

bool isFullDisplayEdge(int v)
{
    return v == 240 || v == 320;
}

std::string clientKey()
{
    return PropertyManager::getBuiltInProperty(PropertyManager::DIGEST_KEY);
}

} // namespace

// ---- Life cycle ----

bool Utils::init(plat::HWND window, plat::HINSTANCE module)
{
    mainWnd = window;
    instance = module;
    std::memset(numberBuffer, 0, sizeof numberBuffer);
    delete network;
    network = new Network(PropertyManager::getBuiltInProperty(PropertyManager::BITRATE_HOST) + ":80");
    return true;
}

void Utils::cleanUp()
{
    delete network;
    network = nullptr;
}

void Utils::calcNetworkBitRate()
{
    // The measurement belongs to this one download (Network::measureBitRate), not to every
    // transport of the process.
    if (network)
        network->measureBitRate("dev/test/bitrate_test_file_Bindings.dll");
}

// ---- Clock ----

int Utils::getEpochTime()
{
    return epoch ? epoch() : 0;
}

void Utils::getSystemTimeFromEpoch(int seconds, SYSTEMTIME& out)
{
    if (systime)
        systime(seconds, out);
}

std::string Utils::epochToString(int seconds)
{
    SYSTEMTIME t{};
    getSystemTimeFromEpoch(seconds, t);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

long Utils::getTime()
{
    // On the clock's 64-bit count: a 32-bit difference would wrap after about 49.7 days, or at
    // once under a clock that reads less than it did at load.
    return static_cast<long>(plat::clock().milliseconds()) - appStartTime;
}

// ---- Numbers and names ----

int Utils::round(float value)
{
    float r = std::trunc(value + 0.5f);
    if (std::isnan(r))
        return 0;
    if (r >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

unsigned Utils::random(unsigned n)
{
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<unsigned>(0, n)(generator);
}

unsigned Utils::random(unsigned a, unsigned b)
{
    if (b < a)
        std::swap(a, b);
    return a + random(b - a);
}

unsigned long Utils::setAnimation(AnimationType type, unsigned long& mask)
{
    mask |= static_cast<unsigned long>(type);
    return mask;
}

bool Utils::animationIsSet(AnimationType type, unsigned long mask)
{
    return (mask & static_cast<unsigned long>(type)) != 0;
}

const char* Utils::intToString(int value)
{
    std::snprintf(numberBuffer, sizeof numberBuffer, "%d", value);
    return numberBuffer;
}

const char* Utils::longToString(long value)
{
    std::snprintf(numberBuffer, sizeof numberBuffer, "%ld", value);
    return numberBuffer;
}

std::string Utils::uniqueName(const std::string& base)
{
    return base + "#" + std::to_string(uniqueId++);
}

// ---- Text ----

wchar_t* Utils::Char2WChar(const char* text)
{
    if (!text)
        return nullptr;
    std::u32string wide = decodeUtf8(text);
    auto* out = new wchar_t[wide.size() + 1];
    for (size_t i = 0; i < wide.size(); ++i)
        out[i] = static_cast<wchar_t>(wide[i]);
    out[wide.size()] = L'\0';
    return out;
}

char* Utils::WChar2Char(const wchar_t* text)
{
    if (!text)
        return nullptr;
    std::string narrow = encodeUtf8(text);
    auto* out = new char[narrow.size() + 1];
    std::memcpy(out, narrow.c_str(), narrow.size() + 1);
    return out;
}

std::string Utils::WChar2String(const wchar_t* text)
{
    return text ? encodeUtf8(text) : std::string();
}

// ---- Files ----

bool Utils::createPath(wchar_t* path)
{
    if (!path)
        return false;
    std::error_code ec;
    auto whole = plat::FileSystem::map(encodeUtf8(path));
    if (whole && std::filesystem::is_directory(*whole, ec))
        return true;
    std::string prefix;
    bool any = false;
    for (wchar_t* part = path; *part;) {
        wchar_t* end = part;
        while (*end && *end != L'\\')
            ++end;
        bool last = *end == L'\0';
        *end = L'\0';
        if (end != part) {
            prefix += "\\" + encodeUtf8(part);
            auto dir = plat::FileSystem::map(prefix);
            if (!dir || (!std::filesystem::is_directory(*dir, ec) && !std::filesystem::create_directory(*dir, ec)))
                return false;
            any = true;
        }
        if (last)
            break;
        part = end + 1;
    }
    return any;
}

// ---- Alerts ----

void Utils::KeloAlert(const std::string& text, const std::string& caption, const std::string& level)
{
    std::lock_guard lock(criticalSection);
    const std::pair<const char*, unsigned> icons[] = {
        {"ERROR", plat::MB_ICONERROR}, {"INFO", plat::MB_ICONINFORMATION}, {"WARN", plat::MB_ICONWARNING}};
    unsigned icon = 0;
    for (const auto& [name, value] : icons)
        if (level == name)
            icon = value;
    messageBoxUp = true;
    plat::messageBox(mainWnd, text, caption, plat::MB_OK | icon | plat::MB_TOPMOST | plat::MB_SETFOREGROUND);
    messageBoxUp = false;
    Logging::logAlertScreen(text);
}

// ---- Display ----

FullscreenSupport Utils::getFullscreenSupport()
{
    if (fullscreenSupport != FULLSCREEN_UNKNOWN)
        return fullscreenSupport;
    int width = plat::Display::width(), height = plat::Display::height();
    if (width == height)
        fullscreenSupport = FULLSCREEN_NONE;
    else if (plat::Display::supportedRotations() & plat::DMDO_270)
        fullscreenSupport = FULLSCREEN_ROTATE;
    else
        fullscreenSupport = width > height ? FULLSCREEN_NATIVE : FULLSCREEN_NONE;
    return fullscreenSupport;
}

bool Utils::doesFullscreen()
{
    FullscreenSupport support = getFullscreenSupport();
    return support == FULLSCREEN_ROTATE || support == FULLSCREEN_NATIVE;
}

bool Utils::rotateScreen(unsigned long angle)
{
    return plat::Display::rotate(static_cast<int>(angle)) == plat::DISP_CHANGE_SUCCESSFUL;
}

bool Utils::rotateScreen(OrientationType o)
{
    if (o != ORIENTATION_PORTRAIT && o != ORIENTATION_LANDSCAPE)
        return false;
    if (o == orientation)
        return true;
    return rotateScreen(static_cast<unsigned long>(o == ORIENTATION_PORTRAIT ? plat::DMDO_0 : plat::DMDO_270));
}

bool Utils::rotateToFullscreen()
{
    if (!doesFullscreen())
        return false;
    if (plat::Display::width() > plat::Display::height())
        return true;
    if (getFullscreenSupport() != FULLSCREEN_ROTATE)
        return false;
    return rotateScreen(static_cast<unsigned long>(plat::DMDO_270));
}

bool Utils::isAppVisible()
{
    plat::HWND front = plat::foregroundWindow();
    plat::WindowRect r = plat::windowRect(front);
    if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0)
        return true;
    bool small = r.top == 0 && r.bottom == 0 && r.left != 0 ? !isFullDisplayEdge(r.right)
                                                           : !isFullDisplayEdge(r.bottom) && !isFullDisplayEdge(r.right);
    return small || plat::windowText(front) == "Zorvetta";
}

// ---- Other ----

bool Utils::openURL(const char* url)
{
    std::string address = url ? url : "";
    if (!isWebAddress(address)) {
        Logging::logReporting("App", "openURL", "app.openURL.refused", "url=" + address);
        return false;
    }
    return plat::Shell::openURL(address);
}

void Utils::SendSMS(const wchar_t* destination, const wchar_t* text, bool statusReport, bool defaultCentre,
                    const wchar_t* serviceCentre)
{
    constexpr size_t ADDRESS_LIMIT = 256;
    plat::HSMS sms = nullptr;
    if (!plat::Sms::open(plat::SMS_TEXT_PROVIDER, sms))
        return;
    std::optional<std::string> centre;
    if (!defaultCentre)
        centre = narrowed(serviceCentre, ADDRESS_LIMIT);
    plat::SmsTextOptions options;
    options.messageClass = plat::SMS_MESSAGE_CLASS_1;
    options.replace = false;
    options.statusReport = statusReport;
    bool sent = plat::Sms::send(sms, narrowed(destination, ADDRESS_LIMIT), centre,
                                narrowed(text, std::numeric_limits<size_t>::max()), options);
    if (sent)
        KeloAlert("Message send success!", "Success", "INFO");
    else
        KeloAlert("Message send failure!", "Fail", "WARN");
    plat::Sms::close(sms);
}

std::string Utils::getDeviceName()
{
    std::string& name = deviceName();
    if (name.empty())
        name = plat::DeviceIdentity::oemInfo().value_or("");
    return name;
}

// ---- Device digest ----

bool Utils::SHA1(const char* text, char* out, bool hex)
{
    if (!text || !out || !*text)
        return false;
    Sha1Context context;
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1Reset(context);
    sha1Input(context, reinterpret_cast<const uint8_t*>(text), static_cast<long>(std::strlen(text)));
    sha1Result(context, digest);
    if (!hex) {
        std::memcpy(out, digest, SHA1_DIGEST_SIZE);
        return true;
    }
    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < SHA1_DIGEST_SIZE; ++i) {
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 0xF];
    }
    return true;
}

void Utils::HMAC_SHA1(const char* message, int length, char* out)
{
    if (!out)
        return;
    std::string key = clientKey();
    uint8_t mac[SHA1_DIGEST_SIZE];
    hmacSha1(reinterpret_cast<const uint8_t*>(key.data()), key.size(), reinterpret_cast<const uint8_t*>(message),
             message && length > 0 ? static_cast<size_t>(length) : 0, mac);
    base64Encode(out, mac, SHA1_DIGEST_SIZE);
}

const char* Utils::base64Encode(char* out, const unsigned char* bytes, int length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static std::string shared;
    std::string text;
    size_t line = 0;
    auto put = [&](char c, bool more) {
        text += c;
        if (++line == 76 && more) {
            text += "\r\n";
            line = 0;
        }
    };
    size_t n = bytes && length > 0 ? static_cast<size_t>(length) : 0;
    for (size_t i = 0; i < n; i += 3) {
        uint32_t v = uint32_t{bytes[i]} << 16;
        if (i + 1 < n)
            v |= uint32_t{bytes[i + 1]} << 8;
        if (i + 2 < n)
            v |= bytes[i + 2];
        bool more = i + 3 < n;
        put(alphabet[(v >> 18) & 0x3F], true);
        put(alphabet[(v >> 12) & 0x3F], true);
        put(i + 1 < n ? alphabet[(v >> 6) & 0x3F] : '=', true);
        put(i + 2 < n ? alphabet[v & 0x3F] : '=', more);
    }
    shared = text;
    if (out)
        std::memcpy(out, text.c_str(), text.size() + 1);
    return shared.c_str();
}

unsigned char* Utils::generateDeviceUniqueID()
{
    auto id = plat::DeviceIdentity::uniqueId(clientKey().substr(0, 12), 1);
    if (!id)
        return nullptr;
    auto* out = new unsigned char[id->size()];
    std::memcpy(out, id->data(), id->size());
    return out;
}
