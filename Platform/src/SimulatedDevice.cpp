/*
 * Holds the simulated phone's settings and the live records tied to them, in one state shared by
 * the whole process. Profile text goes through parseProfile and applySetting into a DeviceProfile,
 * which configureLocked installs, dropping the earlier handles and records and writing the
 * matching registry entries. The public methods that touch the state take its mutex; the functions
 * in namespace device expect the caller to hold it already. The profile file is read at the first
 * use that needs it, unless load or configure has put a profile in place before.
 */
#include "plat/SimulatedDevice.h"

#include "DeviceState.h"
#include "plat/FileSystem.h"
#include "plat/Registry.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

namespace plat {

namespace {

// Both lookups scan this table, so the names must stay unique. The array size has to grow with the
// rows: a size above the row count would add rows with an empty name, which an empty step name
// would then match.
constexpr std::array<std::pair<DeviceStep, std::string_view>, 14> stepNames{{
    {DeviceStep::LineInitialize, "lineInitialize"},
    {DeviceStep::LineVersion, "lineVersion"},
    {DeviceStep::LineOpen, "lineOpen"},
    {DeviceStep::LineExtVersion, "lineExtVersion"},
    {DeviceStep::LineAddress, "lineAddress"},
    {DeviceStep::GeneralInfo, "generalInfo"},
    {DeviceStep::CurrentOperator, "currentOperator"},
    {DeviceStep::Destinations, "destinations"},
    {DeviceStep::ConnectionStatus, "connectionStatus"},
    {DeviceStep::Connect, "connect"},
    {DeviceStep::SmsOpen, "smsOpen"},
    {DeviceStep::SmsSend, "smsSend"},
    {DeviceStep::OemInfo, "oemInfo"},
    {DeviceStep::UniqueId, "uniqueId"},
}};

std::string_view trim(std::string_view s)
{
    // The carriage return counts as blank so that files with CRLF line ends parse like the others.
    // The result is a view into the argument and lives no longer than that text.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A text from the file as an error message shows it: quoted, at most SHOWN_LIMIT bytes, and every
// byte outside printable ASCII (terminal escapes among them) as \xNN.
constexpr size_t SHOWN_LIMIT = 40;

std::string shown(std::string_view text)
{
    std::string out = "'";
    for (char c : text.substr(0, SHOWN_LIMIT)) {
        // Without the cast a byte such as 0xE9 would be negative where char is signed, and %02X
        // would print it with more than two digits.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash and the quote are escaped too, so a literal \x in the text can't be taken
        // for an escape, nor a quote for the end.
        if (byte < 0x20 || byte > 0x7E || c == '\\' || c == '\'') {
            // Four characters and the terminator: a tab becomes \x09.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    out += "'";
    // The count is of the whole text before cutting and escaping.
    if (text.size() > SHOWN_LIMIT)
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

// Matches the exact lower-case words only, so "On" is refused. When nothing matches, out keeps its
// value, and with it the profile keeps its earlier setting.
bool parseSwitch(std::string_view v, bool& out)
{
    for (std::string_view yes : {"on", "yes", "true", "1"})
        if (v == yes)
            return out = true, true;
    for (std::string_view no : {"off", "no", "false", "0"})
        if (v == no)
            return out = false, true;
    return false;
}

// Wants 38 characters: two braces, 32 hex digits of either case and four dashes. The dashes at 9,
// 14, 19 and 24 part the digits into groups of 8, 4, 4, 4 and 12.
bool isGuidText(std::string_view g)
{
    if (g.size() != 38 || g.front() != '{' || g.back() != '}')
        return false;
    for (size_t i = 1; i < 37; ++i) {
        bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        char c = g[i];
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (dash ? c != '-' : !hex)
            return false;
    }
    return true;
}

// Applies one "key = value" setting; an error text when it cannot.
std::string applySetting(DeviceProfile& p, std::string_view key, std::string_view value, bool& destinationsGiven)
{
    // Each table ties a key to a member of the profile, so a new text or switch setting needs just
    // one more row.
    const std::pair<std::string_view, std::string DeviceProfile::*> texts[] = {
        {"phoneNumber", &DeviceProfile::phoneNumber},
        {"deviceName", &DeviceProfile::deviceName},
        {"manufacturer", &DeviceProfile::manufacturer},
        {"model", &DeviceProfile::model},
        {"serialNumber", &DeviceProfile::serialNumber},
        {"lineName", &DeviceProfile::lineName},
        {"operatorLongName", &DeviceProfile::operatorLongName},
        {"operatorShortName", &DeviceProfile::operatorShortName},
        {"operatorNumeric", &DeviceProfile::operatorNumeric},
        {"deviceSecret", &DeviceProfile::deviceSecret},
    };
    // The comma operator stores the value first and then yields the empty text that means success.
    // An empty value is accepted and clears the member; when a key is repeated, the last line
    // wins.
    for (const auto& [name, member] : texts)
        if (key == name)
            return p.*member = std::string(value), "";
    const std::pair<std::string_view, bool DeviceProfile::*> switches[] = {
        {"radio", &DeviceProfile::radioOn},
        {"coverage", &DeviceProfile::coverage},
        {"roaming", &DeviceProfile::roaming},
    };
    for (const auto& [name, member] : switches)
        if (key == name)
            return parseSwitch(value, p.*member) ? "" : "expected on or off";
    if (key == "connection") {
        const std::pair<std::string_view, ConnectionMode> modes[] = {
            {"direct", ConnectionMode::Direct}, {"provider", ConnectionMode::Provider}, {"none", ConnectionMode::None}};
        for (const auto& [name, mode] : modes)
            if (value == name)
                return p.connection = mode, "";
        return "expected direct, provider or none";
    }
    if (key == "call") {
        const std::pair<std::string_view, CallState> calls[] = {{"idle", CallState::Idle},
                                                                {"talking", CallState::Talking},
                                                                {"calling", CallState::Calling},
                                                                {"incoming", CallState::Incoming}};
        for (const auto& [name, call] : calls)
            if (value == name)
                return p.call = call, "";
        return "expected idle, talking, calling or incoming";
    }
    if (key == "destination") {
        // A value shorter than 38 characters gives a shorter guid, which isGuidText refuses by its
        // size, and the next substr stays in range for the same reason. No blank is needed between
        // the GUID and the description.
        std::string_view guid = value.substr(0, 38);
        std::string_view description = trim(value.substr(guid.size()));
        if (!isGuidText(guid) || description.empty())
            return "expected {GUID} and a description";
        // The first valid destination line replaces the destinations the profile began with, and
        // later ones add to the list. The flag lives as long as one parse; a malformed line
        // doesn't set it, so the initial list then stays.
        if (!destinationsGiven)
            p.destinations.clear();
        destinationsGiven = true;
        p.destinations.push_back({std::string(guid), std::string(description)});
        return "";
    }
    if (key == "fail") {
        // The steps are gathered apart and merged at the end, so a list with one unknown name
        // changes nothing. Repeated "fail" lines add up.
        std::set<DeviceStep> steps;
        std::string_view rest = value;
        while (!rest.empty()) {
            size_t comma = rest.find(',');
            std::string_view name = trim(rest.substr(0, comma));
            // With no comma left, the name was the whole rest and the loop ends. "smsOpen," is
            // accepted, as nothing follows its comma, but "smsOpen,,smsSend" yields an empty name
            // and so an error.
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            DeviceStep step;
            if (!deviceStepFromName(name, step))
                return "unknown step " + shown(name);
            steps.insert(step);
        }
        p.failures.insert(steps.begin(), steps.end());
        return "";
    }
    return "unknown setting " + shown(key);
}

// A failed write is only reported on stderr; the profile in memory stays in force.
void writeStatusWord(uint32_t word)
{
    auto key = RegistryKey::create(RegistryRoot::LocalMachine, "System\\State\\Phone", true);
    if (!key || !key->setDword("Status", word))
        std::fprintf(stderr, "device: the phone status word could not be written\n");
}

// The phone's HTTP provider entries as they are at start.
void writeProviderEntries(const DeviceProfile& profile)
{
    // The key is deleted before it is made again so that entries of an earlier profile don't stay
    // behind. The result is ignored because the key may not exist yet.
    auto root = RegistryKey::open(RegistryRoot::LocalMachine, "");
    if (root)
        (void)root->deleteSubKey(CONNMGR_HTTP_PROVIDER_KEY);
    auto provider = RegistryKey::create(RegistryRoot::LocalMachine, CONNMGR_HTTP_PROVIDER_KEY, true);
    bool written = provider.has_value();
    for (const auto& d : profile.destinations) {
        // Each entry leads from its destination to the Internet destination, so the Internet
        // itself gets none. After one failed write the remaining destinations are skipped, and the
        // message below appears once.
        if (!written || d.description == CONNMGR_ISP_DESCRIPTION || d.guid == CONNMGR_INTERNET_DESTINATION)
            continue;
        auto entry = provider->createSubKey("HTTP-" + d.guid, true);
        written = entry && entry->setString("SrcId", d.guid) && entry->setString("DestId", CONNMGR_INTERNET_DESTINATION)
               && entry->setDword("Enable", 1);
    }
    if (!written)
        std::fprintf(stderr, "device: the HTTP provider entries could not be written\n");
}

// The media player's skin setting as an installed phone holds it, written when it is missing.
void seedMediaPlayerSkin(const DeviceProfile& profile)
{
    // An empty skin in the profile means that the registry is left alone.
    if (profile.mediaPlayerSkin.empty())
        return;
    auto key = RegistryKey::create(RegistryRoot::LocalMachine, MEDIA_PLAYER_SKINS_KEY);
    // This runs each time a profile is installed, so a value already present must win, or a skin
    // chosen since would be lost.
    if (key && key->getString(MEDIA_PLAYER_SKIN_VALUE))
        return;
    if (!key || !key->setString(MEDIA_PLAYER_SKIN_VALUE, profile.mediaPlayerSkin))
        std::fprintf(stderr, "device: the media player's skin setting could not be written\n");
}

} // namespace

namespace device {

// The static is built at the first call, and the language makes that initialisation thread-safe.
// Messaging and telephony reach the same object through here.
State& state()
{
    static State s;
    return s;
}

// The caller holds s.mutex. Handles given out under the earlier profile leave their tables here,
// so their users have to open anew.
void configureLocked(State& s, const DeviceProfile& profile)
{
    s.profile = profile;
    // Set here rather than in loadLocked, so that a configure call before the first use keeps
    // ensureLoaded from putting the file's profile over it.
    s.loaded = true;
    s.outbox.clear();
    s.requests.clear();
    s.lineApps.clear();
    s.lines.clear();
    s.connections.clear();
    s.smsHandles.clear();
    writeStatusWord(profile.statusWord());
    writeProviderEntries(profile);
    seedMediaPlayerSkin(profile);
}

// The caller holds s.mutex. A file that can't be opened gives the default profile and no errors.
// Faulty lines are printed and returned, while the good lines of the same file still take effect.
std::vector<std::string> loadLocked(State& s)
{
    ProfileParse parsed;
    std::ifstream file(SimulatedDevice::profileFile());
    if (file) {
        std::stringstream text;
        text << file.rdbuf();
        parsed = SimulatedDevice::parseProfile(text.str());
        for (const auto& e : parsed.errors)
            std::fprintf(stderr, "device profile %s: %s\n", SimulatedDevice::profileFile().c_str(), e.c_str());
    }
    configureLocked(s, parsed.profile);
    return parsed.errors;
}

// The caller holds s.mutex. The returned errors can be dropped because loadLocked has printed
// them; a missing file also counts as loaded and isn't tried again.
void ensureLoaded(State& s)
{
    if (!s.loaded)
        loadLocked(s);
}

} // namespace device

// The view refers to a string literal and so stays valid; a step without a row gives an empty one.
std::string_view deviceStepName(DeviceStep step)
{
    for (const auto& [s, name] : stepNames)
        if (s == step)
            return name;
    return {};
}

// Names are compared exactly, case included, and step is left as it was when none matches.
bool deviceStepFromName(std::string_view name, DeviceStep& step)
{
    for (const auto& [s, n] : stepNames)
        if (n == name)
            return step = s, true;
    return false;
}

uint32_t DeviceProfile::statusWord() const
{
    // Indexed by the numeric value of call, so the entries must follow the order of CallState, and
    // a new state needs an entry here.
    constexpr uint32_t callBits[] = {0, 0x20000000u, 0x00020000u, 0x00010000u};
    // The radio bit is inverted: 0x10 is set while the radio is off. With radio and coverage on,
    // no roaming and a call state of value 1, the word is 0x10000000 | 0x20000000 = 0x30000000.
    return (radioOn ? 0 : 0x10u) | (roaming ? 0x200u : 0) | (coverage ? 0x10000000u : 0)
         | callBits[static_cast<int>(call)];
}

std::filesystem::path SimulatedDevice::profileFile()
{
    return FileSystem::root() / "device-profile.txt";
}

// Goes on after a bad line, so one pass reports all of them and the result still holds each
// setting that could be applied.
ProfileParse SimulatedDevice::parseProfile(std::string_view text)
{
    ProfileParse result;
    bool destinationsGiven = false;
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank and comment lines are counted too, so that the number in an error is the line's
        // number in the file.
        ++number;
        if (line.empty() || line.front() == '#')
            continue;
        // The first equals sign parts key and value, so "deviceName = a=b" gives "a=b". A # after
        // the start of a line belongs to the value.
        size_t eq = line.find('=');
        std::string error = eq == std::string_view::npos
                              ? "expected key = value"
                              : applySetting(result.profile, trim(line.substr(0, eq)), trim(line.substr(eq + 1)),
                                             destinationsGiven);
        if (!error.empty())
            result.errors.push_back("line " + std::to_string(number) + ": " + error);
    }
    return result;
}

// Reads the file even when a profile is already in place, which also empties the outbox, the
// request list and the handle tables.
std::vector<std::string> SimulatedDevice::load()
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    return device::loadLocked(s);
}

void SimulatedDevice::configure(const DeviceProfile& profile)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    device::configureLocked(s, profile);
}

// Returns a copy made under the lock, so the caller can read it without holding anything.
DeviceProfile SimulatedDevice::profile()
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    device::ensureLoaded(s);
    return s.profile;
}

// Changes the registry word but not the profile, so the next setCallState writes a word computed
// from the profile over it.
void SimulatedDevice::pushPhoneStatus(uint32_t word)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    device::ensureLoaded(s); // a later first load would write the profile's word over this one
    writeStatusWord(word);
}

void SimulatedDevice::setCallState(CallState call)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    // Loading comes first, since a later first load would replace the whole profile and with it
    // this call state.
    device::ensureLoaded(s);
    s.profile.call = call;
    writeStatusWord(s.profile.statusWord());
}

void SimulatedDevice::setFailure(DeviceStep step, bool fail)
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    // As in setCallState, a load after this change would discard it.
    device::ensureLoaded(s);
    if (fail)
        s.profile.failures.insert(step);
    else
        s.profile.failures.erase(step);
}

// Needs no load: a first load empties the outbox anyway. The copy is a snapshot that later
// messages don't change.
std::vector<SmsMessage> SimulatedDevice::smsOutbox()
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    return s.outbox;
}

std::vector<ConnectionRequest> SimulatedDevice::connectionRequests()
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    return s.requests;
}

size_t SimulatedDevice::openConnections()
{
    auto& s = device::state();
    std::lock_guard lock(s.mutex);
    return s.connections.size();
}

} // namespace plat
