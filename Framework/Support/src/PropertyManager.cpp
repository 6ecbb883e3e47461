#include "PropertyManager.h"

#include "Events.h"
#include "PhoneManager.h"
#include "Utils.h"

#include <utility>

namespace {

std::unique_ptr<PropertyManager>& manager()
{
    static std::unique_ptr<PropertyManager> instance;
    return instance;
}

constexpr const char* APP_KEY = "Software\\Zorvetta";
constexpr const char* OVERRIDE_KEY = "Software\\Zorvetta\\override";
// Longer stored names and texts are skipped when the settings are read.
constexpr size_t STORED_NAME_LIMIT = 127;
constexpr size_t STORED_TEXT_LIMIT = 63;

// The built-in defaults; each may be replaced from the override key.
const std::pair<const char*, const char*> builtIns[] = {
    {"HOST", "localhost:33443"},
    {"VID", "PELLIX-ZORVETTA15WM_PROD"},
    {"DEVICE", "WM6Device"},
    {"IPK", ""},
    {"RELEASEID", "winmo-zv1.5-00511"},
    {"VERSION", "1.5.0"},
    {PropertyManager::DIGEST_KEY, "OQKJLxc82FnhCHKY1Sa5YoqSExLFEkVhsElJOZp5B84igzG85NV7xw0eqKpGs3E1"},
    {PropertyManager::BITRATE_HOST, "localhost"},
    {PropertyManager::CARRIER_DESTINATION, "Pellix Network"},
    {PropertyManager::UPDATE_HOST, "localhost"},
    {PropertyManager::UPDATE_USER, "torvan"},
    {PropertyManager::UPDATE_PASSWORD, "qorbel"},
    {PropertyManager::CUSTOMER_CARE_NUMBER, "1-800-555-0142"},
    {PropertyManager::CARRIER_WEB_SITE, "www.pellix.example"},
};

// Characters of a UTF-8 text (as the phone counts them in its wide form, near enough).
size_t characters(const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

// A registry text as the settings take it: up to its first zero.
std::string storedText(const plat::RegistryValue& v)
{
    return v.text.substr(0, v.text.find('\0'));
}

} // namespace

PropertyManager::~PropertyManager() = default;

bool PropertyManager::init()
{
    if (manager())
        return false;
    manager().reset(new PropertyManager);
    manager()->retrieveDefaultValues();
    manager()->retrieveDynamicValues();
    manager()->retrieveOverrideValues();
    return true;
}

void PropertyManager::cleanup()
{
    if (manager())
        manager()->clear();
    manager().reset();
}

void PropertyManager::clear()
{
    values_.clear();
}

std::string PropertyManager::getProperty(const std::string& name)
{
    if (!manager())
        return {};
    auto it = manager()->values_.find(name);
    return it == manager()->values_.end() ? std::string() : it->second->value;
}

bool PropertyManager::setProperty(const std::string& name, const std::string& value)
{
    if (!manager())
        return false;
    auto& values = manager()->values_;
    if (auto it = values.find(name); it != values.end())
        it->second->value = value;
    else
        values[name] = std::make_unique<PropertyValue>(PropertyValue{value, PROPERTY_STORED});
    // "Software" is made when the device has none yet; the application's key lasts across runs.
    auto software = plat::RegistryKey::create(plat::RegistryRoot::CurrentUser, "Software");
    if (!software)
        return false;
    auto app = software->createSubKey("Zorvetta");
    return app && app->setString(name, value);
}

std::string PropertyManager::getBuiltInProperty(const std::string& name)
{
    if (manager())
        return getProperty(name);
    for (const auto& [builtIn, value] : builtIns) {
        if (name != builtIn)
            continue;
        auto key = plat::RegistryKey::open(plat::RegistryRoot::CurrentUser, OVERRIDE_KEY);
        auto v = key ? key->value(name) : std::nullopt;
        return v && v->type == plat::REG_SZ ? storedText(*v) : std::string(value);
    }
    return {};
}

bool PropertyManager::openRegistry(const char* subkey, std::optional<plat::RegistryKey>& key, size_t& valueCount)
{
    key = plat::RegistryKey::open(plat::RegistryRoot::CurrentUser, subkey);
    valueCount = key ? key->valueCount() : 0;
    return valueCount > 0;
}

void PropertyManager::retrieveDefaultValues()
{
    for (const auto& [name, value] : builtIns)
        values_[name] = std::make_unique<PropertyValue>(PropertyValue{value, PROPERTY_BUILT_IN});
    std::string number = PhoneManager::getPhoneNumber();
    if (number.empty()) {
        Utils::KeloAlert("Authentication failed because your phone number could not be determined.  Select OK to exit.",
                         "Zorvetta", "ERROR");
        Events::postEvent(EVENT_EXIT);
        return;
    }
    values_["VUID"] = std::make_unique<PropertyValue>(PropertyValue{number, PROPERTY_FIXED});
}

void PropertyManager::retrieveDynamicValues()
{
    std::optional<plat::RegistryKey> key;
    size_t count = 0;
    if (!openRegistry(APP_KEY, key, count))
        return;
    for (size_t i = 0; i < count; ++i) {
        auto v = key->enumValue(i);
        if (!v || v->type != plat::REG_SZ)
            continue;
        std::string text = storedText(*v);
        if (characters(v->name) > STORED_NAME_LIMIT || characters(text) > STORED_TEXT_LIMIT)
            continue;
        if (!values_.count(v->name))
            values_[v->name] = std::make_unique<PropertyValue>(PropertyValue{text, PROPERTY_STORED});
    }
}

void PropertyManager::retrieveOverrideValues()
{
    std::optional<plat::RegistryKey> key;
    size_t count = 0;
    if (!openRegistry(OVERRIDE_KEY, key, count))
        return;
    for (size_t i = 0; i < count; ++i) {
        auto v = key->enumValue(i);
        if (!v || v->type != plat::REG_SZ)
            continue;
        auto it = values_.find(v->name);
        if (it != values_.end() && it->second->flags == PROPERTY_BUILT_IN)
            *it->second = PropertyValue{storedText(*v), PROPERTY_OVERRIDE};
    }
}
