/*
 * Exercises the registry through its public calls against real SQLite files in a temporary folder
 * for each test. Loading the same path again stands in for a restart: it closes the keys opened
 * before, so tests open them afresh and compare what came back. The crash test starts this same
 * binary again as a writer, kills it, and compares the store with a model that replays the same
 * operations. Damaged, blocked, read-only and full stores each come from a table of cases whose
 * functions spoil the file before the next load. The last tests check change callbacks, which
 * arrive on another thread.
 */
#include "plat/Registry.h"

#include "ChildProcess.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

extern char** environ;

namespace {

using plat::Registry;
using plat::RegistryKey;
using plat::RegistryNotification;
using plat::RegistryRoot;
using plat::RegistryValue;

std::filesystem::path freshDir(const std::string& name)
{
    // The process id keeps test runs going on at the same time apart; a folder left by an earlier
    // process with the same id is removed first.
    auto dir = std::filesystem::temp_directory_path() / ("zorvetta-registry-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    // A parameterised test's name holds a slash (test/kind), so more than one level may have to be
    // made.
    std::filesystem::create_directories(dir);
    return dir;
}

// ---- The writer that the crash test kills --------------------------------------------------------

// One step of the writer's fixed sequence.
struct Op {
    // The kind decides which fields count: SetText reads name and text, SetNumber reads name and
    // number, CreateKey and DeleteKey read the path alone.
    enum Kind { CreateKey, SetText, SetNumber, DeleteKey } kind;
    std::string path;
    std::string name;
    std::string text;
    uint32_t number = 0;
};

std::string bigText(size_t i)
{
    // The content depends on i alone, so the writer and the model build the same text in separate
    // processes. For i = 5 the prefix "round 5:" has 8 characters and the first letter added is
    // 'a' + (8 + 5) % 26 = 'n'. The result is exactly 6000 characters long.
    std::string s = "round " + std::to_string(i) + ":";
    while (s.size() < 6000)
        s += static_cast<char>('a' + (s.size() + i) % 26);
    return s;
}

// The i-th operation: rounds of a new key with ten values, the deletion of the previous round's key
// (one write that removes eleven rows), a counter and a large text.
Op writerOp(size_t index)
{
    // Fourteen steps make a round: 0 creates the key, 1 to 10 set v0 to v9, 11 deletes, 12 counts
    // and 13 writes the large text. Index 25 is round 1, step 11, and deletes Tree0. The function
    // must stay free of state, since the model replays it by index.
    constexpr size_t perRound = 14;
    size_t round = index / perRound, step = index % perRound;
    std::string tree = "Software\\Crash\\Tree" + std::to_string(round);
    if (step == 0)
        return {Op::CreateKey, tree, "", "", 0};
    // round * 10 + step differs for each value (round 0 uses 1 to 10, round 1 uses 11 to 20), so a
    // value left over from another round cannot pass for the right one.
    if (step <= 10)
        return {Op::SetText, tree, "v" + std::to_string(step - 1), bigText(round * 10 + step).substr(0, 300), 0};
    // Round 0 has no earlier tree to delete; it writes a number instead, so that a round stays
    // fourteen operations long and the index arithmetic holds.
    if (step == 11)
        return round == 0 ? Op{Op::SetNumber, "Software\\Crash", "first", "", 1}
                          : Op{Op::DeleteKey, "Software\\Crash\\Tree" + std::to_string(round - 1), "", "", 0};
    if (step == 12)
        return {Op::SetNumber, "Software\\Crash", "n", "", static_cast<uint32_t>(round + 1)};
    return {Op::SetText, "Software\\Crash", "text", bigText(round), 0};
}

bool apply(const Op& op)
{
    // Each operation changes what the model expects in one step, and the result tells the writer
    // whether to acknowledge it. For the Set kinds, create serves to open a key that already
    // exists as well.
    switch (op.kind) {
    case Op::CreateKey:
        return RegistryKey::create(RegistryRoot::CurrentUser, op.path).has_value();
    case Op::SetText: {
        auto key = RegistryKey::create(RegistryRoot::CurrentUser, op.path);
        return key && key->setString(op.name, op.text);
    }
    case Op::SetNumber: {
        auto key = RegistryKey::create(RegistryRoot::CurrentUser, op.path);
        return key && key->setDword(op.name, op.number);
    }
    case Op::DeleteKey: {
        auto parent = RegistryKey::open(RegistryRoot::CurrentUser, "");
        return parent && parent->deleteSubKey(op.path);
    }
    }
    return false;
}

// When started as the writer, the process writes until it is killed, telling the pipe of each
// completed write with one byte.
[[maybe_unused]] const bool writerStarted = [] {
    // This runs while the program's globals are initialised, before any test starts. Without both
    // variables it returns at once and the tests go ahead; with them it never returns, so the
    // child runs no tests.
    const char* store = std::getenv("ZORVETTA_REGISTRY_WRITER");
    const char* fd = std::getenv("ZORVETTA_REGISTRY_WRITER_FD");
    if (!store || !fd)
        return false;
    Registry::load(store);
    int out = std::atoi(fd);
    for (size_t i = 0;; ++i) {
        // A failed operation ends the process with a status of its own. The parent insists on
        // death by signal, so this shows up as a failure instead of a short but valid run.
        if (!apply(writerOp(i)))
            _exit(3);
        // The byte goes out only after apply has returned. At most one operation can therefore be
        // finished or under way without being acknowledged, which is what lets the parent accept
        // just two states.
        char done = 1;
        if (write(out, &done, 1) != 1)
            _exit(4);
    }
}();

// A model of the registry the writer leaves after some operations: keys and (key, name) -> value.
struct Model {
    std::set<std::string> keys;
    // The prefix "sz:" or "dw:" carries the type, so the text "1" and the number 1 compare as
    // different. snapshot must build its strings the same way.
    std::map<std::pair<std::string, std::string>, std::string> values;

    void addKeyWithParents(const std::string& path)
    {
        // Creating a key brings up its missing parents: "Software\Crash\Tree0" adds "Software",
        // then "Software\Crash", and the full path after the loop.
        for (size_t p = path.find('\\'); p != std::string::npos; p = path.find('\\', p + 1))
            keys.insert(path.substr(0, p));
        keys.insert(path);
    }
    void apply(const Op& op)
    {
        if (op.kind == Op::DeleteKey) {
            // The backslash in the prefix test matters: deleting Tree1 must take "Tree1\..." with
            // it but leave Tree10 alone.
            std::erase_if(keys, [&](const std::string& k) { return k == op.path || k.starts_with(op.path + "\\"); });
            // The writer makes no keys below a tree, so matching the deleted key itself covers all
            // the values that go with it.
            std::erase_if(values, [&](const auto& v) { return v.first.first == op.path; });
            return;
        }
        addKeyWithParents(op.path);
        if (op.kind == Op::SetText)
            values[{op.path, op.name}] = "sz:" + op.text;
        else if (op.kind == Op::SetNumber)
            values[{op.path, op.name}] = "dw:" + std::to_string(op.number);
    }
    // Compares all keys and all values, so one row too many counts as much as one missing. Both
    // containers are sorted, so enumeration order plays no part here.
    bool operator==(const Model&) const = default;
};

void snapshot(const RegistryKey& key, const std::string& path, Model& out)
{
    // The root has an empty path and is left out, because the model never lists it as a key
    // either.
    if (!path.empty())
        out.keys.insert(path);
    // Enumeration ends at the first index that yields nothing. An index is enough as a cursor
    // because nothing changes the key during the walk.
    for (size_t i = 0; auto v = key.enumValue(i); ++i)
        out.values[{path, v->name}] = v->type == plat::REG_DWORD ? "dw:" + std::to_string(v->dword) : "sz:" + v->text;
    for (size_t i = 0; auto name = key.enumSubKey(i); ++i)
        snapshot(*key.openSubKey(*name), path.empty() ? *name : path + "\\" + *name, out);
}

Model modelAfter(size_t ops)
{
    Model m;
    // Operations 0 to ops - 1 are replayed from an empty model, so modelAfter(n + 1) holds
    // precisely one operation more than modelAfter(n).
    for (size_t i = 0; i < ops; ++i)
        m.apply(writerOp(i));
    return m;
}

TEST(RegistryCrash, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewState)
{
    auto dir = freshDir("crash");
    // A fixed seed gives the same kill targets on each run; where inside a write the signal lands
    // still depends on timing.
    std::mt19937 random(20240601);
    for (int round = 0; round < 6; ++round) {
        auto store = dir / ("store" + std::to_string(round) + ".db");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // These strings own the characters that env points to, so they must stay alive and
        // unchanged until posix_spawn has returned.
        std::string storeEnv = "ZORVETTA_REGISTRY_WRITER=" + store.string();
        // The write end made by pipe is not close-on-exec, so the child inherits it under the same
        // number and can find it from this text.
        std::string fdEnv = "ZORVETTA_REGISTRY_WRITER_FD=" + std::to_string(fds[1]);
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            env.push_back(*e);
        env.push_back(storeEnv.data());
        env.push_back(fdEnv.data());
        env.push_back(nullptr);
        char self[] = "/proc/self/exe";
        char* argv[] = {self, nullptr};
        pid_t child;
        ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
        // The parent must drop its own write end; otherwise the reads below would never see end of
        // file after the child's death and would block.
        close(fds[1]);

        // Let it get through a random number of writes, then kill it in the middle of the next ones.
        size_t target = std::uniform_int_distribution<size_t>(1, 120)(random);
        // Up to 120 writes reach into the ninth round (119 / 14 = 8), so the kill can fall on any
        // kind of step, deletions included.
        size_t acknowledged = 0;
        char byte;
        while (acknowledged < target && read(fds[0], &byte, 1) == 1)
            ++acknowledged;
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Bytes sent between the last read and the kill are still in the pipe. They stand for
        // finished writes, so they must be counted before choosing the model to compare with.
        while (read(fds[0], &byte, 1) == 1)
            ++acknowledged;
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        auto report = Registry::load(store);
        // Opened is demanded, not SetAside: a store interrupted in mid-write must recover by
        // itself and not be taken for a damaged one.
        ASSERT_EQ(report.result, Registry::LoadResult::Opened) << report.message;
        Model found;
        snapshot(*RegistryKey::open(RegistryRoot::CurrentUser, ""), "", found);
        // Every acknowledged write is kept; the one under way when killed is whole or absent.
        EXPECT_TRUE(found == modelAfter(acknowledged) || found == modelAfter(acknowledged + 1))
            << "round " << round << " after " << acknowledged << " acknowledged writes";
    }
    std::filesystem::remove_all(dir);
}

// ---- Keys, values and order ----------------------------------------------------------------------

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        store = dir / "registry.db";
        // Created proves that the test begins with a new file and not with leftovers.
        ASSERT_EQ(Registry::load(store).result, Registry::LoadResult::Created);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static std::vector<std::string> valueNames(const RegistryKey& key)
    {
        std::vector<std::string> names;
        for (size_t i = 0; auto v = key.enumValue(i); ++i)
            names.push_back(v->name);
        return names;
    }
    static std::vector<std::string> subKeyNames(const RegistryKey& key)
    {
        std::vector<std::string> names;
        for (size_t i = 0; auto n = key.enumSubKey(i); ++i)
            names.push_back(*n);
        return names;
    }

    std::filesystem::path dir;
    std::filesystem::path store;
};

// Checks that order belongs to the entry: replacing keeps its place, while deleting and making
// again moves it to the end. UID, FTR, Volume, CID thus becomes UID, FTR, CID, Volume, and the
// reload must give the same.
TEST_F(RegistryTest, EnumeratesInTheOrderMadeBeforeAndAfterARestart)
{
    auto key = RegistryKey::create(RegistryRoot::CurrentUser, "Software\\Zorvetta");
    ASSERT_TRUE(key);
    for (const char* name : {"UID", "FTR", "Volume", "CID"})
        ASSERT_TRUE(key->setString(name, std::string("value of ") + name));
    ASSERT_TRUE(key->setString("FTR", "0"));       // replaced in its place
    ASSERT_TRUE(key->deleteValue("Volume"));
    ASSERT_TRUE(key->setString("Volume", "80"));   // made again: now last
    for (const char* sub : {"override", "cache", "alpha"})
        ASSERT_TRUE(key->createSubKey(sub));

    std::vector<std::string> values{"UID", "FTR", "CID", "Volume"};
    std::vector<std::string> subKeys{"override", "cache", "alpha"};
    EXPECT_EQ(valueNames(*key), values);
    EXPECT_EQ(subKeyNames(*key), subKeys);

    Registry::load(store);
    auto again = RegistryKey::open(RegistryRoot::CurrentUser, "Software\\Zorvetta");
    ASSERT_TRUE(again);
    EXPECT_EQ(valueNames(*again), values);
    EXPECT_EQ(subKeyNames(*again), subKeys);
    EXPECT_EQ(again->getString("FTR"), "0");
    EXPECT_EQ(again->getString("Volume"), "80");
    EXPECT_EQ(again->valueCount(), 4u);
}

TEST_F(RegistryTest, ValuesKeepTheirTypeAndEveryByteAcrossARestart)
{
    auto key = RegistryKey::create(RegistryRoot::LocalMachine, "System\\State\\Phone");
    ASSERT_TRUE(key);
    // The length is given because the second byte is zero; without it the string would end after
    // "a". The 12 bytes also hold a two-byte UTF-8 character, both quotes, SQL punctuation and a
    // backslash.
    const std::string odd("a\0b \xC3\xA9'\";--\\", 12);
    ASSERT_TRUE(key->setDword("Status", 0xF0000210u));
    // A name that looks like SQL must be stored as plain data; the lookup after the reload uses
    // the very same name.
    ASSERT_TRUE(key->setString("Odd'; DROP TABLE vals; --", odd));
    ASSERT_TRUE(key->setString("", "default value"));
    Registry::load(store);

    // Leading, doubled and trailing backslashes name no extra keys, so this path finds the key
    // created above.
    key = RegistryKey::open(RegistryRoot::LocalMachine, "\\System\\\\State\\Phone\\");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->getDword("Status"), 0xF0000210u);
    // Reading with the wrong type gives nothing; a number is not turned into text.
    EXPECT_FALSE(key->getString("Status"));
    EXPECT_EQ(key->getString("Odd'; DROP TABLE vals; --"), odd);
    EXPECT_EQ(key->getString(""), "default value");
    // The bytes of a number come lowest first: 0xF0000210 gives 10 02 00 F0. The explicit length
    // keeps the zero byte in the expected string.
    EXPECT_EQ(key->value("Status")->bytes(), std::string("\x10\x02\x00\xF0", 4));
    // Text bytes include the closing zero: 13 characters and the terminator make 14.
    EXPECT_EQ(key->value("")->bytes(), std::string("default value\0", 14));
    // The two roots are separate trees.
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::CurrentUser, "System\\State"));
}

TEST_F(RegistryTest, VolatileKeysAreGoneAfterARestart)
{
    auto providers = RegistryKey::create(RegistryRoot::LocalMachine, "Comm\\ConnMgr\\Providers");
    ASSERT_TRUE(providers);
    auto entry = providers->createSubKey("HTTP-{1}", true);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isVolatile());
    ASSERT_TRUE(entry->setString("SrcId", "{1}"));
    // A lasting value in the parent of a volatile key must survive, which shows that the volatile
    // child does not affect the key above it.
    ASSERT_TRUE(providers->setDword("Lasting", 1));
    // Nothing lasting may hang below a volatile key; a volatile one may.
    EXPECT_FALSE(entry->createSubKey("Child"));
    auto volatileChild = entry->createSubKey("VolatileChild", true);
    ASSERT_TRUE(volatileChild);
    // A volatile key brings up its missing parents as volatile too.
    ASSERT_TRUE(RegistryKey::create(RegistryRoot::CurrentUser, "Fresh\\Volatile", true));
    EXPECT_TRUE(RegistryKey::open(RegistryRoot::CurrentUser, "Fresh")->isVolatile());

    Registry::load(store);
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::LocalMachine, "Comm\\ConnMgr\\Providers\\HTTP-{1}"));
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::CurrentUser, "Fresh"));
    auto lasting = RegistryKey::open(RegistryRoot::LocalMachine, "Comm\\ConnMgr\\Providers");
    ASSERT_TRUE(lasting);
    EXPECT_EQ(lasting->getDword("Lasting"), 1u);
    // The vanished key must be missing from the count as well, not merely fail to open.
    EXPECT_EQ(lasting->subKeyCount(), 0u);
    // Keys opened before the restart are closed.
    EXPECT_FALSE(entry->exists());
    EXPECT_FALSE(providers->setDword("Stale", 1));
}

// Handles opened before a deletion must notice it: a lies below the deleted key and b is the key
// itself. Afterwards writes through them fail and counts read as zero, while the parent A stays,
// also after a reload.
TEST_F(RegistryTest, DeletingAKeyClosesItAndEverythingBelow)
{
    auto root = RegistryKey::open(RegistryRoot::CurrentUser, "");
    auto a = RegistryKey::create(RegistryRoot::CurrentUser, "A\\B\\C");
    ASSERT_TRUE(root && a);
    ASSERT_TRUE(a->setString("x", "1"));
    auto b = RegistryKey::open(RegistryRoot::CurrentUser, "A\\B");
    EXPECT_FALSE(root->deleteSubKey(""));      // not the root itself
    EXPECT_FALSE(root->deleteSubKey("A\\Nope"));
    EXPECT_TRUE(root->deleteSubKey("A\\B"));
    EXPECT_FALSE(a->exists());
    EXPECT_FALSE(b->exists());
    EXPECT_FALSE(a->setString("x", "2"));
    EXPECT_FALSE(a->createSubKey("D"));
    EXPECT_EQ(a->valueCount(), 0u);
    EXPECT_TRUE(RegistryKey::open(RegistryRoot::CurrentUser, "A"));
    Registry::load(store);
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::CurrentUser, "A\\B"));
    EXPECT_EQ(RegistryKey::open(RegistryRoot::CurrentUser, "A")->subKeyCount(), 0u);
}

// The limit is inclusive and holds for key names and value names alike.
TEST_F(RegistryTest, RefusesNamesLongerThanTheLimit)
{
    std::string longest(plat::REGISTRY_NAME_LIMIT, 'k');
    std::string tooLong(plat::REGISTRY_NAME_LIMIT + 1, 'k');
    auto key = RegistryKey::create(RegistryRoot::CurrentUser, longest);
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->setString(longest, "v"));
    EXPECT_FALSE(key->setString(tooLong, "v"));
    EXPECT_FALSE(RegistryKey::create(RegistryRoot::CurrentUser, "ok\\" + tooLong));
    // The valid first part must not have been made on the way: a path with one bad name creates
    // nothing at all.
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::CurrentUser, "ok"));
}

// ---- Damaged and unusable stores -----------------------------------------------------------------

struct DamageCase {
    const char* name;
    // A plain function pointer, so entries can be lambdas without captures or instances of
    // setHeader, which takes its numbers as template arguments for this reason.
    void (*damage)(const std::filesystem::path& store);
};

void runSql(const std::filesystem::path& store, const char* sql)
{
    sqlite3* db = nullptr;
    // ASSERT_EQ needs a function returning void and leaves only this helper; the calling test goes
    // on after a failure here.
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The store's header with the number at the offset replaced (big-endian, as the header holds it).
template <std::streamoff offset, int width, uint32_t value>
void setHeader(const std::filesystem::path& store)
{
    // Opening for both reading and writing keeps the existing content; for writing alone the file
    // would be emptied.
    std::fstream f(store, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(offset);
    // Highest byte first: setHeader<16, 2, 300> writes 01 and then 2C at offset 16, since 300 is
    // 0x012C.
    for (int i = width - 1; i >= 0; --i)
        f.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Each entry must lead to SetAside. They range from files SQLite cannot read to sound databases
// with the wrong content: a foreign table, or values whose key does not exist. The names become
// part of the test names, so they may hold only letters, digits and underscores.
const DamageCase damageCases[] = {
    // Header fields SQLite refuses, or that make it open the file read-only although the file may
    // be written.
    {"headerMagic", setHeader<0, 1, 'X'>},
    {"headerPageSize", setHeader<16, 2, 300>},
    {"headerWriteVersion", setHeader<18, 1, 3>},
    {"headerReadVersion", setHeader<19, 1, 3>},
    {"headerPayloadFraction", setHeader<21, 1, 65>},
    {"headerFreeList", setHeader<32, 4, 0xFFFFFF>},
    {"headerSchemaFormat", setHeader<44, 4, 9>},
    {"headerTextEncoding", setHeader<56, 4, 2>},
    {"garbage", [](const std::filesystem::path& s) { std::ofstream(s, std::ios::binary) << std::string(5000, '\x5A'); }},
    {"truncated", [](const std::filesystem::path& s) { std::filesystem::resize_file(s, std::filesystem::file_size(s) / 2); }},
    {"overwrittenPage",
     [](const std::filesystem::path& s) {
         std::fstream f(s, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(4096 + 8);
         f << std::string(200, '\xFF');
     }},
    {"foreignDatabase",
     [](const std::filesystem::path& s) {
         // The old file has to go first, so that the result is a healthy database which merely is
         // not a registry.
         std::filesystem::remove(s);
         runSql(s, "CREATE TABLE notes (t TEXT)");
     }},
    {"orphanValue", [](const std::filesystem::path& s) { runSql(s, "UPDATE vals SET key = 999"); }},
};

class RegistryDamage : public RegistryTest, public ::testing::WithParamInterface<DamageCase> {};

// Damage must be reported and the damaged file kept under another name in the same folder, while a
// new, empty store takes its place and outlives a reload.
TEST_P(RegistryDamage, IsReportedAndSetAsideNotSilentlyEmptied)
{
    auto key = RegistryKey::create(RegistryRoot::CurrentUser, "Software\\Zorvetta");
    ASSERT_TRUE(key);
    // 200 values of 40 characters are 8000 bytes of text, so the store extends past the offset
    // that overwrittenPage writes to, and halving it loses real content.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(key->setString("name" + std::to_string(i), std::string(40, 'x')));
    Registry::load(dir / "other.db"); // closes the store
    GetParam().damage(store);
    // Taken after the damage, because some cases change the file's length; the file set aside must
    // match this size.
    auto damagedSize = std::filesystem::file_size(store);

    auto report = Registry::load(store);
    ASSERT_EQ(report.result, Registry::LoadResult::SetAside) << GetParam().name;
    EXPECT_FALSE(report.message.empty());
    ASSERT_TRUE(std::filesystem::exists(report.setAsidePath));
    EXPECT_EQ(std::filesystem::file_size(report.setAsidePath), damagedSize);
    EXPECT_EQ(report.setAsidePath.parent_path(), dir);
    EXPECT_NE(report.setAsidePath.filename().string().find("registry.db.damaged-"), std::string::npos);
    EXPECT_EQ(Registry::lastLoad().result, Registry::LoadResult::SetAside);

    // The fresh store works and lasts.
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::CurrentUser, "Software\\Zorvetta"));
    ASSERT_TRUE(RegistryKey::create(RegistryRoot::CurrentUser, "New")->setString("a", "b"));
    // Opened, not Created or SetAside: the replacement was really written to the original path and
    // is itself sound.
    EXPECT_EQ(Registry::load(store).result, Registry::LoadResult::Opened);
    EXPECT_EQ(RegistryKey::open(RegistryRoot::CurrentUser, "New")->getString("a"), "b");
}

INSTANTIATE_TEST_SUITE_P(Kinds, RegistryDamage, ::testing::ValuesIn(damageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryTest, AStoreThatCannotBeMadeLeavesOnlyVolatileKeysWritable)
{
    // A path below an ordinary file cannot be created whatever rights the process has, so this
    // works for root too, where permission bits would not.
    std::ofstream(dir / "blocker") << "a file where a directory should be";
    auto report = Registry::load(dir / "blocker" / "registry.db");
    EXPECT_EQ(report.result, Registry::LoadResult::Failed);
    EXPECT_FALSE(report.message.empty());
    // A lasting key is refused outright instead of living in memory and vanishing later; volatile
    // keys need no file and go on working.
    EXPECT_FALSE(RegistryKey::create(RegistryRoot::CurrentUser, "Lasting"));
    auto temp = RegistryKey::create(RegistryRoot::CurrentUser, "Temp", true);
    ASSERT_TRUE(temp);
    EXPECT_TRUE(temp->setDword("n", 5));
    EXPECT_EQ(temp->getDword("n"), 5u);
}

// A good store that cannot be used now (busy, newer than this client, its journal unreadable) is
// reported and left exactly as it is, with every setting, for a later run.
struct UnusableCase {
    const char* name;
    const char* message;                                      // part of the report
    std::function<void(const std::filesystem::path&)> block; // makes the store unusable
    std::function<void(const std::filesystem::path&)> unblock;
};

// Without this, googletest would print the raw bytes of the structure as the parameter.
void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class RegistryUnusable : public RegistryTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(RegistryUnusable, IsReportedAndKeptWithItsSettings)
{
    const auto& c = GetParam();
    ASSERT_TRUE(RegistryKey::create(RegistryRoot::CurrentUser, "Software\\Zorvetta")->setString("UID", "U1"));
    Registry::load(dir / "other.db"); // closes the store
    c.block(store);
    // Measured after block, which may itself write to the store, so that the comparison below
    // covers only what load does.
    const auto size = std::filesystem::file_size(store);

    auto report = Registry::load(store);
    EXPECT_EQ(report.result, Registry::LoadResult::Failed);
    EXPECT_NE(report.message.find(c.message), std::string::npos) << report.message;
    EXPECT_TRUE(report.setAsidePath.empty());
    EXPECT_EQ(std::filesystem::file_size(store), size);
    // Together with the unchanged size this shows that load neither moved the store away nor
    // copied it as damaged.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << entry.path();

    c.unblock(store);
    EXPECT_EQ(Registry::load(store).result, Registry::LoadResult::Opened);
    EXPECT_EQ(RegistryKey::open(RegistryRoot::CurrentUser, "Software\\Zorvetta")->getString("UID"), "U1");
}

// Shared by the two functions of the "busy" case: block opens the connection and takes the lock,
// unblock releases and closes it, so the lock spans the load between them. SQLite also keeps
// connections within one process apart.
sqlite3* holder = nullptr; // another process's connection, holding the store's lock

// Each unblock must undo its block completely, as the test then expects the store to open with its
// settings. For "newer" that means putting the version number back to 1; for "journalUnreadable",
// removing the directory that sits where the journal file belongs.
const UnusableCase unusableCases[] = {
    {"busy", "in use by another process",
     [](const std::filesystem::path& s) {
         ASSERT_EQ(sqlite3_open(s.c_str(), &holder), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
     },
     [](const std::filesystem::path&) {
         sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
         sqlite3_close(holder);
         holder = nullptr;
     }},
    {"newer", "newer version", [](const std::filesystem::path& s) { runSql(s, "PRAGMA user_version = 2"); },
     [](const std::filesystem::path& s) { runSql(s, "PRAGMA user_version = 1"); }},
    {"journalUnreadable", "",
     [](const std::filesystem::path& s) { std::filesystem::create_directory(s.string() + "-journal"); },
     [](const std::filesystem::path& s) { std::filesystem::remove(s.string() + "-journal"); }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, RegistryUnusable, ::testing::ValuesIn(unusableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A store that may not be written (its file, or the folder its journal goes in) is read and said
// so at once; its writes fail instead of seeming to work.
TEST_F(RegistryTest, AStoreThatCannotBeWrittenIsReadAndReported)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(RegistryKey::create(RegistryRoot::CurrentUser, "Software\\Zorvetta")->setString("UID", "U1"));
    Registry::load(dir / "other.db");
    fs::remove(dir / "other.db");
    const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms folder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
    struct Case {
        const char* name;
        fs::perms file;
        fs::perms folder;
    };
    // The second case leaves the file itself writable: SQLite must be able to create its journal
    // beside the store, so a read-only folder is enough to prevent writes.
    for (Case c : {Case{"read-only file", readable, fs::perms::all}, Case{"read-only folder", fs::perms::all, folder}}) {
        fs::permissions(store, c.file);
        fs::permissions(dir, c.folder);
        // Permission bits do not stop root, hence the detour for the load. The number returned
        // names the step that failed: 1 for the load result, 2 for reading, 3 for a write that
        // claimed success.
        const auto outcome = unprivileged::run([&] {
            auto report = Registry::load(store);
            auto key = RegistryKey::open(RegistryRoot::CurrentUser, "Software\\Zorvetta");
            if (report.result != Registry::LoadResult::ReadOnly)
                return 1;
            if (!key || key->getString("UID") != "U1")
                return 2;
            return key->setString("UID", "U2") ? 3 : 0;
        });
        EXPECT_EQ(outcome.result, 0) << c.name << ": " << outcome.errors;
        EXPECT_NE(outcome.errors.find("cannot be written"), std::string::npos) << c.name << ": " << outcome.errors;
        // Rights are given back in each round, so that the next case can set its own and TearDown
        // can delete the folder.
        fs::permissions(dir, fs::perms::owner_all);
        fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write);
    }
}

// ---- A disk that fills up ------------------------------------------------------------------------

// Writes the text to a file of /proc; false when it cannot.
bool writeProc(const char* file, const std::string& text)
{
    std::ofstream out(file);
    out << text;
    // The stream holds the text in its buffer until here; only the flush hands it to the kernel,
    // whose refusal then shows in good().
    out.flush();
    return out.good();
}

// Mounts a small file system of its own over the folder, in a mount namespace of this process
// alone (a user namespace of its own first when it is not root); false when the machine forbids it.
bool mountSmallDisk(const std::filesystem::path& folder)
{
    // Read before unshare: inside a new user namespace without a mapping these calls no longer
    // give the original ids.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid != 0) {
        // The order is required: without privileges the kernel accepts gid_map only after
        // setgroups has been denied. For user 1000 the uid_map line is "0 1000 1", which makes
        // that one user root inside the namespace and so allows the mount.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeProc("/proc/self/setgroups", "deny") ||
            !writeProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    // Private propagation comes first, for the whole tree; otherwise the mount could spread to the
    // namespace this one was copied from.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("zorvetta-small", folder.c_str(), "tmpfs", 0, "size=256k") == 0;
}

// Writes a filler file until the file system holds no more.
bool fillDisk(const std::filesystem::path& folder)
{
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    // Flushing each block makes a full disk show at once. The count caps the filler at 1024 * 4096
    // bytes, or 4 MiB: far more than the 256k disk holds, but a bound if the folder is on a larger
    // one, in which case the result is false.
    for (int i = 0; i < 1024 && filler.write(block.data(), block.size()).flush(); ++i) {
    }
    return !filler.good(); // it stopped because the disk was full
}

// Filled by limitFileSize and read by the case's makeRoom, so both must run in the same process
// and in that order.
rlimit savedFileSize{};

// Lets no file of this process grow (a write past the limit fails instead of raising SIGXFSZ).
bool limitFileSize(const std::filesystem::path&)
{
    // Must precede the new limit, because the signal's default action ends the process.
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &savedFileSize);
    rlimit none = savedFileSize;
    // Only the soft limit drops; the hard one stays, so that makeRoom may raise it again without
    // privileges. At 0, every offset in an ordinary file lies at or beyond the limit.
    none.rlim_cur = 0;
    return ::setrlimit(RLIMIT_FSIZE, &none) == 0;
}

// The test calls prepare before the store exists, fill once a setting has been saved, and makeRoom
// after the failed write and the reload. A false from prepare skips the test, while a false from
// fill fails it.
struct FullCase {
    const char* name;
    const char* reason; // SQLite's words for it
    bool (*prepare)(const std::filesystem::path& folder); // false when this machine cannot
    bool (*fill)(const std::filesystem::path& folder);
    void (*makeRoom)(const std::filesystem::path& folder);
};

void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

const FullCase fullCases[] = {
    {"fileSystemFull", "database or disk is full", mountSmallDisk, fillDisk,
     [](const std::filesystem::path& folder) { std::filesystem::remove(folder / "filler"); }},
    {"fileCannotGrow", "disk I/O error", [](const std::filesystem::path&) { return true; }, limitFileSize,
     [](const std::filesystem::path&) { ::setrlimit(RLIMIT_FSIZE, &savedFileSize); }},
};

class RegistryFull : public RegistryTest, public ::testing::WithParamInterface<FullCase> {};

// The change that cannot be written is said at once with SQLite's reason, and so is the store that
// still cannot be written at the next start; once there is room again nothing written before is lost.
TEST_P(RegistryFull, AWriteThatFailsIsReportedWithItsReasonAndNothingEarlierIsLost)
{
    const FullCase& c = GetParam();
    const std::filesystem::path folder = dir / "disk";
    std::filesystem::create_directories(folder);
    // Differs from the codes 1 to 7 below, so a machine that forbids the mount is told apart from
    // a failed step.
    constexpr int CANNOT = 77;
    // The mount, the signal setting and the file size limit apply to the process as a whole, so
    // they are made inside this run and not in the test itself. The returned number tells which
    // step failed.
    const auto outcome = child_process::run([&] {
        if (!c.prepare(folder))
            return CANNOT;
        const auto file = folder / "registry.db";
        if (Registry::load(file).result != Registry::LoadResult::Created)
            return 1;
        auto key = RegistryKey::create(RegistryRoot::CurrentUser, "Software\\Zorvetta");
        if (!key || !key->setString("UID", "U1") || !c.fill(folder))
            return 2;
        if (key->setString("Volume", "40"))
            return 3;
        // Splits the error output, so that the message from the failed write can be checked apart
        // from the one the next load prints.
        std::fprintf(stderr, "-- the next start --\n");
        auto next = Registry::load(file);
        if (next.result != Registry::LoadResult::ReadOnly || next.message.find(c.reason) == std::string::npos)
            return 4;
        c.makeRoom(folder);
        if (Registry::load(file).result != Registry::LoadResult::Opened)
            return 5;
        key = RegistryKey::open(RegistryRoot::CurrentUser, "Software\\Zorvetta");
        // UID was saved before the disk filled and must be there; Volume was refused and must be
        // absent, not turn up once there is room.
        if (!key || key->getString("UID") != "U1" || key->getString("Volume"))
            return 6;
        return key->setString("Volume", "40") ? 0 : 7;
    });
    if (outcome.result == CANNOT)
        GTEST_SKIP() << c.name << ": this machine lets no test make a small file system";
    ASSERT_EQ(outcome.result, 0) << outcome.errors;
    const std::string atTheWrite = outcome.errors.substr(0, outcome.errors.find("-- the next start --"));
    EXPECT_NE(atTheWrite.find("could not be written"), std::string::npos) << outcome.errors;
    EXPECT_NE(atTheWrite.find(c.reason), std::string::npos) << outcome.errors;
    // SQLite may undo a transaction by itself after a full disk or an I/O error; a further
    // ROLLBACK then fails with this text, which would hide the real reason.
    EXPECT_EQ(outcome.errors.find("cannot rollback"), std::string::npos) << outcome.errors;
}

INSTANTIATE_TEST_SUITE_P(Kinds, RegistryFull, ::testing::ValuesIn(fullCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Change notification -------------------------------------------------------------------------

struct Seen {
    // Callbacks run on another thread, so the test must hold this while it reads words or threads.
    std::mutex mutex;
    std::vector<std::optional<uint32_t>> words;
    std::set<std::thread::id> threads;

    RegistryNotification::Callback callback()
    {
        // The callback keeps a pointer to this object, so Seen must outlive the watch. A null
        // value, which is what a deletion delivers, is recorded as nullopt.
        return [this](const RegistryValue* v) {
            std::lock_guard lock(mutex);
            words.push_back(v ? std::optional<uint32_t>(v->dword) : std::nullopt);
            threads.insert(std::this_thread::get_id());
        };
    }
};

TEST_F(RegistryTest, TellsEveryWriteOfTheWatchedValueInOrderOnAnotherThread)
{
    Seen seen;
    // Watching before the key exists.
    auto watch = RegistryNotification::watch(RegistryRoot::LocalMachine, "System\\State\\Phone", "Status", seen.callback());
    ASSERT_TRUE(watch);
    auto key = RegistryKey::create(RegistryRoot::LocalMachine, "System\\State\\Phone", true);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->setDword("Status", 0x200));
    ASSERT_TRUE(key->setDword("Status", 0x200)); // the same data still tells
    ASSERT_TRUE(key->setDword("Other", 1));      // another value does not
    // The same path and name under the other root must not tell; its 9 would show up in the list
    // below.
    ASSERT_TRUE(RegistryKey::create(RegistryRoot::CurrentUser, "System\\State\\Phone", true)->setDword("Status", 9));
    ASSERT_TRUE(key->setDword("Status", 0x10000000));
    ASSERT_TRUE(key->deleteValue("Status"));
    Registry::waitForNotifications();
    {
        // The block releases the mutex before close is called: close waits for a running callback,
        // and a callback waits for this mutex, so holding it there could deadlock.
        std::lock_guard lock(seen.mutex);
        std::vector<std::optional<uint32_t>> expected{0x200u, 0x200u, 0x10000000u, std::nullopt};
        EXPECT_EQ(seen.words, expected);
        ASSERT_EQ(seen.threads.size(), 1u);
        EXPECT_NE(*seen.threads.begin(), std::this_thread::get_id());
    }

    watch->close();
    ASSERT_TRUE(key->setDword("Status", 1));
    Registry::waitForNotifications();
    std::lock_guard lock(seen.mutex);
    // Still the four from before: the write after close added nothing, even once the notifications
    // had been waited for.
    EXPECT_EQ(seen.words.size(), 4u);
}

TEST_F(RegistryTest, ClosingWaitsForARunningCallbackAndMayBeDoneFromInsideIt)
{
    auto key = RegistryKey::create(RegistryRoot::LocalMachine, "Watched", true);
    ASSERT_TRUE(key);
    std::atomic<bool> inside{false}, release{false}, finished{false};
    auto slow = RegistryNotification::watch(RegistryRoot::LocalMachine, "Watched", "slow", [&](const RegistryValue*) {
        inside = true;
        while (!release)
            std::this_thread::yield();
        finished = true;
    });
    ASSERT_TRUE(key->setDword("slow", 1));
    // Makes sure the callback is really running, so that close below meets it in the middle and
    // not before it starts.
    while (!inside)
        std::this_thread::yield();
    // close blocks this thread until the callback ends, so another thread has to let the callback
    // go. The pause gives close time to begin waiting.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    slow->close();
    EXPECT_TRUE(finished); // close returned only after the callback ended
    releaser.join();

    // Declared before the watch is made, because the callback reaches its own watch through this
    // variable; it is assigned before the first write can trigger a call.
    std::unique_ptr<RegistryNotification> self;
    std::atomic<int> calls{0};
    self = RegistryNotification::watch(RegistryRoot::LocalMachine, "Watched", "self", [&](const RegistryValue*) {
        ++calls;
        // Here close runs within the callback it would normally wait for, so it must return
        // without waiting.
        self->close();
    });
    ASSERT_TRUE(key->setDword("self", 1));
    ASSERT_TRUE(key->setDword("self", 2));
    Registry::waitForNotifications();
    // The second write may be queued before or after the close takes effect; either way it must
    // not lead to another call.
    EXPECT_EQ(calls, 1);
}

} // namespace
