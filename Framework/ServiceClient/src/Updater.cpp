#include "Updater.h"

#include "PropertyManager.h"
#include "Utils.h"
#include "plat/Ftp.h"
#include "plat/Registry.h"

#include <algorithm>
#include <charconv>
#include <climits>

std::vector<UpdateItem> Updater::items;

namespace {

constexpr const char* kVersionsKey = "Software\\Torvan\\Versions";
constexpr const char* kDirectory = "/www/torvan";
constexpr const char* kPattern = "*.dll";
constexpr uint16_t kFtpPort = 21;

struct Version {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;

    // Each part is compared on its own: a registered 2.0.0 is not at least a file's 1.5.0.
    bool eachPartAtLeast(const Version& o) const { return major >= o.major && minor >= o.minor && build >= o.build; }
};

// The registry path of a module key; empty when the key would name another key (a backslash
// leads into subkeys) or nothing.
std::string keyPath(const std::string& module) {
    if (module.empty() || module.find('\\') != std::string::npos) {
        return {};
    }
    return std::string(kVersionsKey) + "\\" + module;
}

std::string narrow(const wchar_t* text) { return text != nullptr ? Utils::WChar2String(text) : std::string(); }

std::wstring wide(const std::string& text) {
    wchar_t* converted = Utils::Char2WChar(text.c_str());
    std::wstring out = converted != nullptr ? converted : L"";
    delete[] converted;
    return out;
}

bool readNumber(std::string_view text, uint32_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "host" or "host:port".
bool splitServer(const std::string& server, std::string& host, uint16_t& port) {
    host = server;
    port = kFtpPort;
    const auto colon = server.rfind(':');
    if (colon != std::string::npos && server.find(':') == colon) {
        uint32_t number = 0;
        if (!readNumber(std::string_view(server).substr(colon + 1), number) || number == 0 || number > 65535) {
            return false;
        }
        host = server.substr(0, colon);
        port = static_cast<uint16_t>(number);
    }
    return !host.empty();
}

} // namespace

bool Updater::parseFileName(const std::string& fileName, std::string& moduleKey, uint32_t& major, uint32_t& minor,
                            uint32_t& build) {
    const auto marker = fileName.find("_v_");
    const auto firstUnderscore = fileName.find('_');
    const auto dot = fileName.find('.', marker == std::string::npos ? 0 : marker);
    if (marker == std::string::npos || dot == std::string::npos) {
        return false;
    }
    const std::string_view numbers = std::string_view(fileName).substr(marker + 3, dot - marker - 3);
    const auto first = numbers.find('_');
    const auto second = first == std::string_view::npos ? first : numbers.find('_', first + 1);
    if (second == std::string_view::npos || !readNumber(numbers.substr(0, first), major) ||
        !readNumber(numbers.substr(first + 1, second - first - 1), minor) ||
        !readNumber(numbers.substr(second + 1), build)) {
        return false;
    }
    moduleKey = fileName.substr(0, firstUnderscore) + fileName.substr(dot + 1);
    return true;
}

bool Updater::getVersion(const wchar_t* module, uint32_t& major, uint32_t& minor, uint32_t& build) {
    major = minor = build = 0;
    const std::string path = keyPath(narrow(module));
    if (path.empty()) {
        return false;
    }
    const auto key = plat::RegistryKey::open(plat::RegistryRoot::LocalMachine, path);
    if (!key) {
        return false;
    }
    const auto ma = key->getDword("major");
    const auto mi = key->getDword("minor");
    const auto bu = key->getDword("build");
    if (!ma || !mi || !bu) {
        return false;
    }
    major = *ma;
    minor = *mi;
    build = *bu;
    return true;
}

bool Updater::setVersion(const wchar_t* module, uint32_t major, uint32_t minor, uint32_t build) {
    const std::string path = keyPath(narrow(module));
    if (path.empty()) {
        return false;
    }
    const auto key = plat::RegistryKey::create(plat::RegistryRoot::LocalMachine, path);
    return key && key->setDword("major", major) && key->setDword("minor", minor) && key->setDword("build", build);
}

bool Updater::update(bool checkOnly, void (*callback)(UpdateInfo*)) {
    std::string host;
    uint16_t port = kFtpPort;
    if (!splitServer(PropertyManager::getProperty(PropertyManager::UPDATE_HOST), host, port)) {
        return false;
    }
    plat::FtpSession ftp;
    if (!ftp.connect(host, port, PropertyManager::getProperty(PropertyManager::UPDATE_USER),
                     PropertyManager::getProperty(PropertyManager::UPDATE_PASSWORD)) ||
        !ftp.setCurrentDirectory(kDirectory)) {
        return false;
    }
    const auto files = ftp.findFiles(kPattern);
    if (!files) {
        return false;
    }
    bool found = false;
    for (const auto& file : *files) {
        std::string module;
        Version offered;
        if (!parseFileName(file.name, module, offered.major, offered.minor, offered.build)) {
            continue;
        }
        Version installed;
        const std::wstring wideModule = wide(module);
        const bool registered =
            getVersion(wideModule.c_str(), installed.major, installed.minor, installed.build);
        if (registered && installed.eachPartAtLeast(offered)) {
            continue;
        }
        found = true;
        if (checkOnly) {
            break;
        }
        items.push_back({wide(file.name), wideModule, static_cast<uint32_t>(file.size & 0xFFFFFFFFu),
                         offered.minor, offered.major, offered.build});
    }
    UpdateInfo info;
    info.count = static_cast<int>(std::min<size_t>(items.size(), INT_MAX));
    int64_t total = 0;
    for (const auto& item : items) {
        total += item.size;
    }
    info.totalSize = static_cast<int>(std::min<int64_t>(total, INT_MAX));
    for (size_t i = 0; i < items.size() && callback != nullptr; ++i) {
        info.index = static_cast<int>(i);
        info.itemSize = static_cast<int>(std::min<uint32_t>(items[i].size, INT_MAX));
        callback(&info);
    }
    return found;
}
