/*
 * Keeps a tree of keys and their values in one SQLite file and hands its whole content to the
 * caller on opening. open() has readAll() check and read the file, then writable() try a write or
 * createSchema() fill an empty file; the Check that results decides whether the file is used,
 * reported or renamed aside. Later changes go through the row methods, called inside a body given
 * to transact(). All share db_, whose error text the next call may replace, so it is copied out at
 * once.
 */
#include "RegistryStore.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <unordered_set>

namespace plat {

namespace {

constexpr int SCHEMA_VERSION = 1;

// One prepared statement, finalised when it goes.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        // A failed prepare is only remembered: the binds then do nothing and step() returns this
        // code, so a whole chain needs one test at its end.
        prepared_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
        if (prepared_ != SQLITE_OK)
            stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement& bind(int index, int64_t v)
    {
        if (stmt_)
            sqlite3_bind_int64(stmt_, index, v);
        return *this;
    }
    Statement& bind(int index, const std::string& v)
    {
        // SQLITE_TRANSIENT has SQLite copy the bytes, so a temporary may be bound. An empty string
        // becomes a zero-length blob, not the NULL that the NOT NULL columns would refuse.
        if (stmt_)
            sqlite3_bind_blob64(stmt_, index, v.data(), v.size(), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error (the one that kept it from being prepared).
    int step() { return stmt_ ? sqlite3_step(stmt_) : (prepared_ != SQLITE_OK ? prepared_ : SQLITE_ERROR); }
    bool run() { return step() == SQLITE_DONE; }
    int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    int type(int column) const { return sqlite3_column_type(stmt_, column); }
    std::string blob(int column) const
    {
        const void* data = sqlite3_column_blob(stmt_, column);
        int size = sqlite3_column_bytes(stmt_, column);
        return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int prepared_ = SQLITE_OK;
};

// Answers that come from what the file holds: broken pages, not a database, or a header or
// schema that SQLite refuses ("unsupported file format"; the store's own statements are sound, so
// a plain error on them is the file's). Busy, locked, a journal that cannot be opened, a full
// disk or an I/O error say nothing about the file's content.
bool isDamage(int rc)
{
    // The low byte of an extended code is its primary code: 267 & 0xFF = 11, which is
    // SQLITE_CORRUPT.
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR ||
           primary == SQLITE_FORMAT;
}

// Whether this process may write the file, as the operating system sees it.
bool mayWrite(const std::filesystem::path& file)
{
    return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

// Lowest byte first, whatever the machine's own order: 0x12345678 becomes 78 56 34 12.
std::string dwordBytes(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// Reverses dwordBytes(). The step through uint8_t keeps a byte such as 0xFF from being
// sign-extended into the higher bytes.
uint32_t dwordFromBytes(const std::string& s)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4 && i < s.size(); ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(s[i])) << (8 * i);
    return v;
}

// A free name beside the store for a damaged file: "<file>.damaged-<UTC time>[-n]".
std::filesystem::path setAsideName(const std::filesystem::path& file)
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string base = file.string() + ".damaged-" + stamp;
    std::filesystem::path candidate = base;
    std::error_code ec;
    // Names made within the same second share a stamp, so the next file gets -1, then -2. If the
    // check itself fails, exists() answers false and the loop ends.
    for (int n = 1; std::filesystem::exists(candidate, ec); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

} // namespace

RegistryStore::~RegistryStore()
{
    close();
}

// Every Statement must be gone by now, since sqlite3_close() refuses while one is left. Clearing
// db_ makes a second call harmless.
void RegistryStore::close()
{
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
}

bool RegistryStore::exec(const char* sql)
{
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Tables, roots and version are committed together, so a process that dies halfway leaves a file
// readAll() still finds Empty. AUTOINCREMENT gives each new key an id above all earlier ones, the
// first after roots 1 and 2 being 3; readAll() relies on this to meet parents before children.
bool RegistryStore::createSchema()
{
    return transact([this] {
        if (!exec("CREATE TABLE keys (id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL, "
                  "name BLOB NOT NULL, UNIQUE (parent, name))")
            || !exec("CREATE TABLE vals (id INTEGER PRIMARY KEY AUTOINCREMENT, key INTEGER NOT NULL, "
                     "name BLOB NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE (key, name))"))
            return false;
        Statement root(db_, "INSERT INTO keys (id, parent, name) VALUES (?, 0, ?)");
        if (!root.bind(1, CURRENT_USER_ID).bind(2, std::string("HKEY_CURRENT_USER")).run())
            return false;
        Statement machine(db_, "INSERT INTO keys (id, parent, name) VALUES (?, 0, ?)");
        if (!machine.bind(1, LOCAL_MACHINE_ID).bind(2, std::string("HKEY_LOCAL_MACHINE")).run())
            return false;
        return exec("PRAGMA user_version = 1");
    });
}

// Must directly follow the failing step, while the connection still holds its message. Busy and
// locked stay Unusable, so a file in use is not renamed.
RegistryStore::Check RegistryStore::failure(int rc, std::string& problem)
{
    problem = sqlite3_errmsg(db_);
    if (isDamage(rc))
        return Check::Damaged;
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        problem = "it is in use by another process";
    return Check::Unusable;
}

RegistryStore::Check RegistryStore::readAll(std::vector<KeyRow>& keys, std::vector<ValueRow>& values,
                                            std::string& problem)
{
    {
        // The first row is either ok or the first problem found, so one step is enough.
        Statement check(db_, "PRAGMA quick_check");
        int rc = check.step();
        if (rc != SQLITE_ROW)
            return failure(rc, problem);
        if (check.blob(0) != "ok") {
            problem = "the file is not a sound database: " + check.blob(0);
            return Check::Damaged;
        }
    }
    Statement version(db_, "PRAGMA user_version");
    if (int rc = version.step(); rc != SQLITE_ROW)
        return failure(rc, problem);
    // A new or zero-length file has version 0 and no tables, which is Empty. Version 0 with tables
    // is Damaged, so that file is renamed, not written into.
    if (version.integer(0) == 0) {
        Statement tables(db_, "SELECT count(*) FROM sqlite_schema");
        if (int rc = tables.step(); rc != SQLITE_ROW)
            return failure(rc, problem);
        if (tables.integer(0) == 0)
            return Check::Empty;
        problem = "the file holds another database";
        return Check::Damaged;
    }
    if (version.integer(0) > SCHEMA_VERSION) {
        problem = "it was made by a newer version of the client: store version " + std::to_string(version.integer(0));
        return Check::Unusable;
    }
    if (version.integer(0) != SCHEMA_VERSION) {
        problem = "unknown store version " + std::to_string(version.integer(0));
        return Check::Damaged;
    }
    std::unordered_set<int64_t> seen;
    Statement keyRows(db_, "SELECT id, parent, name FROM keys ORDER BY id");
    int rc;
    while ((rc = keyRows.step()) == SQLITE_ROW) {
        KeyRow row{keyRows.integer(0), keyRows.integer(1), keyRows.blob(2)};
        bool isRoot = row.id == CURRENT_USER_ID || row.id == LOCAL_MACHINE_ID;
        // Only roots have parent 0; other keys need a name and a parent already read. As ids rise,
        // key 3 under 1 and then key 4 under 3 pass, while key 3 under 4 fails because 4 is not
        // yet seen. This also rules out cycles.
        if (isRoot != (row.parent == 0) || (!isRoot && (!seen.count(row.parent) || row.name.empty()))) {
            problem = "key " + std::to_string(row.id) + " has no parent";
            return Check::Damaged;
        }
        seen.insert(row.id);
        keys.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        return failure(rc, problem);
    if (!seen.count(CURRENT_USER_ID) || !seen.count(LOCAL_MACHINE_ID)) {
        problem = "a root key is missing";
        return Check::Damaged;
    }
    Statement valueRows(db_, "SELECT key, name, type, data FROM vals ORDER BY id");
    while ((rc = valueRows.step()) == SQLITE_ROW) {
        ValueRow row;
        row.key = valueRows.integer(0);
        row.value.name = valueRows.blob(1);
        row.value.type = static_cast<uint32_t>(valueRows.integer(2));
        std::string data = valueRows.blob(3);
        bool sound = seen.count(row.key) != 0;
        if (row.value.type == REG_SZ)
            row.value.text = std::move(data);
        else if (row.value.type == REG_DWORD && data.size() == 4)
            row.value.dword = dwordFromBytes(data);
        else
            sound = false;
        if (!sound) {
            problem = "value " + row.value.name + " is broken";
            return Check::Damaged;
        }
        values.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        return failure(rc, problem);
    return Check::Sound;
}

RegistryStore::Check RegistryStore::writable(const std::filesystem::path& file, std::string& problem)
{
    // Rewriting the version makes the journal: it shows a folder where no journal can be made, and
    // a full disk. Rolled back, it writes nothing to the file and waits for no sync.
    const bool written = exec("BEGIN IMMEDIATE") && exec("PRAGMA user_version = 1");
    if (!written) {
        // Copied before the ROLLBACK below, which would replace the connection's error.
        errorCode_ = sqlite3_extended_errcode(db_);
        error_ = sqlite3_errmsg(db_);
    }
    if (!sqlite3_get_autocommit(db_))
        exec("ROLLBACK");
    if (written)
        return Check::Sound;
    problem = error_;
    // SQLite opens a file it may not write read-only without a word. When the file may be
    // written, what keeps SQLite from writing it is in the file (its header).
    if (sqlite3_db_readonly(db_, "main") == 1) {
        if (mayWrite(file))
            return Check::Damaged;
        problem = "the file may not be written";
        return Check::ReadOnly;
    }
    return isDamage(errorCode_) ? Check::Damaged : Check::ReadOnly;
}

Registry::LoadReport RegistryStore::open(const std::filesystem::path& file, std::vector<KeyRow>& keys,
                                         std::vector<ValueRow>& values)
{
    close();
    Registry::LoadReport report;
    report.storeFile = file;
    std::error_code ec;
    bool existed = std::filesystem::exists(file, ec);
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    // The second round runs only after a damaged file was renamed, and works on a fresh one. If it
    // succeeds it leaves SetAside in the report, so the caller learns that the old content was put
    // away.
    for (int attempt = 0; attempt < 2; ++attempt) {
        keys.clear();
        values.clear();
        // SQLite puts off reading the header until a statement needs it, so a broken file usually
        // opens here and is found by readAll(). A failed open can still leave a handle, whose
        // message is copied before close() frees it.
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            report.message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            close();
            report.result = Registry::LoadResult::Failed;
            return report;
        }
        sqlite3_busy_timeout(db_, 5000);
        std::string problem;
        Check check = readAll(keys, values, problem);
        if (check == Check::Sound) {
            // The setting belongs to the connection, not the file, so each open repeats it, and it
            // must come before any transaction. FULL makes a commit wait for the disk.
            if (exec("PRAGMA synchronous = FULL"))
                check = writable(file, problem);
            else
                check = failure(sqlite3_errcode(db_), problem);
            if (check == Check::ReadOnly) {
                // The settings are read; changes cannot last.
                report.message = problem;
                report.result = Registry::LoadResult::ReadOnly;
                return report;
            }
            if (check == Check::Sound) {
                if (report.result != Registry::LoadResult::SetAside)
                    report.result = existed ? Registry::LoadResult::Opened : Registry::LoadResult::Created;
                return report;
            }
        } else if (check == Check::Empty) {
            const bool synchronous = exec("PRAGMA synchronous = FULL");
            if (synchronous && createSchema()) {
                // Filled in without reading back, so these rows must match the ones createSchema()
                // inserts.
                keys = {{CURRENT_USER_ID, 0, "HKEY_CURRENT_USER"}, {LOCAL_MACHINE_ID, 0, "HKEY_LOCAL_MACHINE"}};
                if (report.result != Registry::LoadResult::SetAside)
                    report.result = Registry::LoadResult::Created;
                return report;
            }
            problem = "the store cannot be written: " + (synchronous ? error_ : std::string(sqlite3_errmsg(db_)));
        }
        close();
        keys.clear();
        values.clear();
        if (attempt == 1 || check != Check::Damaged) {
            report.message = problem;
            report.result = Registry::LoadResult::Failed;
            return report;
        }
        // Keep the damaged file (and its journal) for inspection and start afresh.
        report.setAsidePath = setAsideName(file);
        std::filesystem::rename(file, report.setAsidePath, ec);
        if (ec) {
            report.message = problem + "; it could not be set aside: " + ec.message();
            report.result = Registry::LoadResult::Failed;
            return report;
        }
        // A journal left under the old name could be taken for the new file's own and rolled back
        // into it. Renamed to match, it still pairs with the damaged file.
        std::filesystem::path journal = file.string() + "-journal";
        if (std::filesystem::exists(journal, ec))
            std::filesystem::rename(journal, report.setAsidePath.string() + "-journal", ec);
        report.message = problem;
        report.result = Registry::LoadResult::SetAside;
    }
    return report;
}

bool RegistryStore::transact(const std::function<bool()>& body)
{
    if (!db_) {
        errorCode_ = SQLITE_MISUSE;
        error_ = "no store is open";
        return false;
    }
    // IMMEDIATE takes the write lock before the body runs. A body must not call transact() itself:
    // the inner BEGIN would fail and the ROLLBACK below would undo the outer work.
    if (exec("BEGIN IMMEDIATE") && body() && exec("COMMIT"))
        return true;
    // The reason of the step that failed: a failed COMMIT may have rolled back already, and
    // the ROLLBACK's own answer would hide it.
    errorCode_ = sqlite3_extended_errcode(db_);
    error_ = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_))
        exec("ROLLBACK");
    return false;
}

// Ids start at 1, so 0 can mean failure, which includes a second key of the same name under one
// parent. The schema does not check that the parent exists, but readAll() calls a file with such a
// key Damaged.
int64_t RegistryStore::insertKey(int64_t parent, const std::string& name)
{
    Statement insert(db_, "INSERT INTO keys (parent, name) VALUES (?, ?)");
    if (!insert.bind(1, parent).bind(2, name).run())
        return 0;
    return sqlite3_last_insert_rowid(db_);
}

// sqlite3_changes() counts the last DELETE alone, so the key goes last and a missing id answers
// false. Subkeys are not touched; left behind, they would have no parent at the next open.
bool RegistryStore::deleteKey(int64_t id)
{
    Statement values(db_, "DELETE FROM vals WHERE key = ?");
    Statement key(db_, "DELETE FROM keys WHERE id = ?");
    return values.bind(1, id).run() && key.bind(1, id).run() && sqlite3_changes(db_) == 1;
}

// The upsert keeps the row's id and so the value's place in the order readAll() returns. readAll()
// accepts only REG_SZ and REG_DWORD, so value.type must be one of them.
bool RegistryStore::putValue(int64_t key, const RegistryValue& value)
{
    Statement put(db_, "INSERT INTO vals (key, name, type, data) VALUES (?, ?, ?, ?) "
                       "ON CONFLICT (key, name) DO UPDATE SET type = excluded.type, data = excluded.data");
    std::string data = value.type == REG_DWORD ? dwordBytes(value.dword) : value.text;
    return put.bind(1, key).bind(2, value.name).bind(3, static_cast<int64_t>(value.type)).bind(4, data).run();
}

// Unlike deleteKey(), answers true when there was nothing to delete.
bool RegistryStore::deleteValue(int64_t key, const std::string& name)
{
    Statement del(db_, "DELETE FROM vals WHERE key = ? AND name = ?");
    return del.bind(1, key).bind(2, name).run();
}

} // namespace plat
