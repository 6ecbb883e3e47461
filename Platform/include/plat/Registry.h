#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The registry: two trees of keys (the user's and the machine's), each key holding named values
// (texts and 32-bit numbers) and subkeys, both kept in the order they were first made. Keys are
// kept in one durable store under the device root; a volatile key lives only in memory and is gone
// after a restart. A key path is its names joined by backslashes ("Software\Zorvetta"); names are
// compared exactly. Any thread may use the registry; each operation is atomic.

namespace plat {

enum class RegistryRoot : uint8_t {
    CurrentUser,  // HKEY_CURRENT_USER
    LocalMachine, // HKEY_LOCAL_MACHINE
};

// Value types, with the numbers the callers know them by.
inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_DWORD = 4;

// One named value.
struct RegistryValue {
    std::string name;
    uint32_t type = REG_SZ;
    std::string text;   // REG_SZ
    uint32_t dword = 0; // REG_DWORD

    // The value's data as the phone holds it: a text with its terminating zero, or the number's
    // four bytes, least significant first.
    std::string bytes() const;
};

// An open key. It names the key, so it stays safe to keep after the key is deleted: every
// operation on it then fails. Copies name the same key.
class RegistryKey {
public:
    // An existing key; nothing when any part of the path is missing. Empty names between
    // backslashes are skipped, so an empty path names the root itself.
    [[nodiscard]] static std::optional<RegistryKey> open(RegistryRoot root, std::string_view path);
    // A key made with its missing parents when it does not exist (a volatile one, and its new
    // parents, stay in memory only). Fails for a name longer than REGISTRY_NAME_LIMIT, for a
    // lasting key under a volatile one, and when the store cannot be written.
    [[nodiscard]] static std::optional<RegistryKey> create(RegistryRoot root, std::string_view path,
                                                           bool isVolatile = false);
    // The same, relative to this key.
    [[nodiscard]] std::optional<RegistryKey> openSubKey(std::string_view path) const;
    [[nodiscard]] std::optional<RegistryKey> createSubKey(std::string_view path, bool isVolatile = false) const;
    // Deletes a subkey with everything below it; false when it does not exist or is the root.
    [[nodiscard]] bool deleteSubKey(std::string_view path) const;

    // Whether the key still exists, and whether it is volatile.
    bool exists() const;
    bool isVolatile() const;

    // Writes a value (replacing one of the same name in its place in the order); false when the
    // key is gone, the name is too long or the store cannot be written (nothing changes then).
    [[nodiscard]] bool setString(std::string_view name, std::string_view text) const;
    [[nodiscard]] bool setDword(std::string_view name, uint32_t value) const;
    [[nodiscard]] bool deleteValue(std::string_view name) const;

    std::optional<RegistryValue> value(std::string_view name) const;
    // The value's text or number; nothing when absent or of another type.
    std::optional<std::string> getString(std::string_view name) const;
    std::optional<uint32_t> getDword(std::string_view name) const;

    // Values and subkeys by index in the order they were made; nothing past the end.
    size_t valueCount() const;
    std::optional<RegistryValue> enumValue(size_t index) const;
    size_t subKeyCount() const;
    std::optional<std::string> enumSubKey(size_t index) const;

private:
    explicit RegistryKey(uint64_t id) : id_(id) {}
    friend class Registry;
    uint64_t id_;
};

// Names and values longer than this are refused.
inline constexpr size_t REGISTRY_NAME_LIMIT = 255;

// Tells of every write or deletion of one value, on the registry's notification thread, in the
// order they happened, each with the value as it was written (null for a deletion). Writing a
// value with the data it already has also tells. Watching does not need the key to exist.
class RegistryNotification {
public:
    using Callback = std::function<void(const RegistryValue* value)>;

    [[nodiscard]] static std::unique_ptr<RegistryNotification> watch(RegistryRoot root, std::string_view keyPath,
                                                                     std::string_view valueName, Callback callback);
    // Stops it: when close returns (or the object is destroyed), the callback is not running and
    // never runs again, unless close is called from the callback itself, which returns at once.
    void close();
    ~RegistryNotification();
    RegistryNotification(const RegistryNotification&) = delete;
    RegistryNotification& operator=(const RegistryNotification&) = delete;

private:
    explicit RegistryNotification(uint64_t id) : id_(id) {}
    uint64_t id_;
};

// The store behind the registry.
class Registry {
public:
    // What loading the store found.
    enum class LoadResult {
        Opened,   // an existing store was read
        Created,  // there was none; an empty one was made
        SetAside, // the file was damaged: it was renamed to setAsidePath and an empty one made
        ReadOnly, // an existing store was read but cannot be written: lasting writes fail
        Failed,   // no store could be opened (or it is busy, or newer than this client): the
                  // registry runs in memory and lasting writes fail; the file is left as it is
    };
    struct LoadReport {
        LoadResult result = LoadResult::Created;
        std::filesystem::path storeFile;
        std::filesystem::path setAsidePath;
        std::string message; // what went wrong, for SetAside, ReadOnly and Failed
    };

    // The store file: "registry.db" under the device root.
    static std::filesystem::path defaultStoreFile();
    // Drops everything in memory (volatile keys too) and reads the store file, as a start of the
    // process does; without a call, the first use loads the default store file. A damaged file is
    // set aside; that and a store that cannot be used or written are reported on standard error. Keys opened before are closed (operations on them
    // fail); notifications stay.
    static LoadReport load(const std::filesystem::path& storeFile);
    static LoadReport lastLoad();
    // Waits until every change made so far has been told to its watchers.
    static void waitForNotifications();
};

} // namespace plat
