#pragma once

#include "plat/Registry.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace plat {

// The durable part of the registry in one SQLite file: a table of keys (each under its parent, in
// the order made) and a table of values (each under its key, in the order made). Every change is
// one transaction, so a process killed at any moment leaves the old or the new state. All SQL
// takes its data through bound parameters.
class RegistryStore {
public:
    struct KeyRow {
        int64_t id = 0;
        int64_t parent = 0; // 0 for the two roots
        std::string name;
    };
    struct ValueRow {
        int64_t key = 0;
        RegistryValue value;
    };
    // The fixed ids of the two roots.
    static constexpr int64_t CURRENT_USER_ID = 1;
    static constexpr int64_t LOCAL_MACHINE_ID = 2;

    RegistryStore() = default;
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // Opens the file (making it when missing) and reads every key and value, in order. A file that
    // is damaged (SQLite cannot use it for a reason of its content: corrupt, not a database, a
    // header it refuses or that forbids writing a file that may be written, rows that do not hold
    // together) is renamed aside and an empty one made in its place; a busy store is waited for
    // (5 s), and a busy, newer or unreadable one is reported and left alone; one that cannot be
    // written (its file or folder, a full disk) is read and reported.
    Registry::LoadReport open(const std::filesystem::path& file, std::vector<KeyRow>& keys,
                              std::vector<ValueRow>& values);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // Runs the body as one transaction: committed when it answers true, else rolled back.
    [[nodiscard]] bool transact(const std::function<bool()>& body);
    // Why the last transaction that failed did so, in SQLite's words.
    const std::string& lastError() const { return error_; }
    // Inside a transaction.
    [[nodiscard]] int64_t insertKey(int64_t parent, const std::string& name); // 0 on failure
    [[nodiscard]] bool deleteKey(int64_t id);                                 // its values too
    [[nodiscard]] bool putValue(int64_t key, const RegistryValue& value);     // in place when it exists
    [[nodiscard]] bool deleteValue(int64_t key, const std::string& name);

private:
    // Damaged: set aside and started afresh. Unusable: left as it is (busy, newer, unreadable).
    // ReadOnly: read, but it cannot be written (its file or folder may not be, the disk is full).
    enum class Check { Sound, Empty, Damaged, Unusable, ReadOnly };
    Check readAll(std::vector<KeyRow>& keys, std::vector<ValueRow>& values, std::string& problem);
    Check failure(int rc, std::string& problem);
    Check writable(const std::filesystem::path& file, std::string& problem);
    bool createSchema();
    bool exec(const char* sql);

    sqlite3* db_ = nullptr;
    int errorCode_ = 0;
    std::string error_;
};

} // namespace plat
