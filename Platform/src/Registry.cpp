/*
 * Keeps a registry tree in memory, backed by a store, and tells watchers about value changes.
 * Public key objects hold just a node id; each of their calls locks the shared state and looks the
 * id up again, so a deleted or reloaded key simply stops being found. Lasting changes go to the
 * store first and reach memory only when that succeeded, while volatile keys live in memory alone.
 * Changes are then queued for a separate notifier thread, which runs the callbacks without holding
 * either lock. The state's lock is taken before the notifier's, not the other way round.
 */
#include "plat/Registry.h"

#include "plat/FileSystem.h"
#include "RegistryStore.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace plat {

namespace {

using Path = std::vector<std::string>;

// The names of a path; nothing when a name is too long.
std::optional<Path> splitPath(std::string_view path)
{
    Path names;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view name = path.substr(start, end - start);
        if (name.size() > REGISTRY_NAME_LIMIT)
            return std::nullopt;
        if (!name.empty())
            names.emplace_back(name);
        start = end + 1;
    }
    return names;
}

// Builds the one spelling of a path that watchers are compared by, without outer or doubled
// separators.
std::string joinPath(const Path& names)
{
    std::string joined;
    for (const auto& n : names)
        joined += (joined.empty() ? "" : "\\") + n;
    return joined;
}

// Tells watchers of value changes on its own thread, in the order the changes were made.
class Notifier {
public:
    ~Notifier()
    {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock so the thread cannot miss it between testing and sleeping.
            // Changes still queued are not delivered.
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    uint64_t watch(RegistryRoot root, std::string path, std::string valueName, RegistryNotification::Callback cb)
    {
        std::lock_guard lock(mutex_);
        // The thread starts with the first watcher, so a program that watches nothing has none.
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
        // Ids start at 1, which leaves 0 free to mean that no callback is running.
        uint64_t id = ++lastId_;
        watchers_[id] = Watcher{root, std::move(path), std::move(valueName), std::move(cb)};
        return id;
    }

    void close(uint64_t id)
    {
        std::unique_lock lock(mutex_);
        // Changes already queued for this watcher stay in the queue; run skips them when it finds
        // no watcher.
        watchers_.erase(id);
        // Once this returns, the callback is not running and will not run again. A callback that
        // closes its own watch must not wait, as it would wait for itself. Other callers must not
        // hold a lock the callback needs.
        if (std::this_thread::get_id() != thread_.get_id())
            idle_.wait(lock, [&] { return delivering_ != id; });
    }

    // Queues the change for every watcher of this value.
    void changed(RegistryRoot root, const std::string& path, const std::string& name, const RegistryValue* value)
    {
        std::lock_guard lock(mutex_);
        bool any = false;
        for (const auto& [id, w] : watchers_) {
            if (w.root == root && w.path == path && w.valueName == name) {
                // Each watcher gets its own copy of the value as it is now, since the registry may
                // have moved on by the time of delivery. A null value stands for a deletion.
                queue_.push_back(Change{id, value ? std::optional<RegistryValue>(*value) : std::nullopt});
                any = true;
            }
        }
        if (any)
            wake_.notify_all();
    }

    void waitUntilIdle()
    {
        std::unique_lock lock(mutex_);
        // On the notifier's own thread a callback is still under way, so waiting for idle would
        // not end.
        if (std::this_thread::get_id() == thread_.get_id())
            return;
        // An empty queue is not enough: the last change leaves the queue before its callback runs.
        idle_.wait(lock, [&] { return queue_.empty() && delivering_ == 0; });
    }

private:
    struct Watcher {
        RegistryRoot root;
        std::string path;
        std::string valueName;
        RegistryNotification::Callback callback;
    };
    struct Change {
        uint64_t watcher;
        std::optional<RegistryValue> value;
    };

    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            Change change = std::move(queue_.front());
            queue_.pop_front();
            auto it = watchers_.find(change.watcher);
            if (it != watchers_.end()) {
                // Copied because close may erase the watcher while the lock is released, even from
                // within this callback.
                RegistryNotification::Callback callback = it->second.callback;
                // Marked before unlocking, so a close from another thread sees the delivery and
                // waits for it.
                delivering_ = change.watcher;
                // Released so that the callback can read or change the registry and open or close
                // watches without blocking itself.
                lock.unlock();
                callback(change.value ? &*change.value : nullptr);
                lock.lock();
                delivering_ = 0;
            }
            // Signalled for skipped changes too, because they may have emptied the queue someone
            // is waiting on.
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<uint64_t, Watcher> watchers_;
    std::deque<Change> queue_;
    uint64_t lastId_ = 0;
    uint64_t delivering_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

// One key of the tree. Parent and children are linked by id rather than by pointer, so a link can
// be checked after keys are removed.
struct Node {
    uint64_t parent = 0; // 0 for a root
    RegistryRoot root = RegistryRoot::CurrentUser;
    std::string name;
    bool isVolatile = false;
    int64_t storeId = 0; // 0 for a volatile key
    std::vector<uint64_t> children;
    std::vector<RegistryValue> values;
};

// The registry in memory, with its store.
class State {
public:
    // The methods below do not lock; whoever calls them holds this mutex. The notifier has its own
    // and is watched, closed and waited for without this one.
    std::mutex mutex;
    Notifier notifier;

    Registry::LoadReport load(const std::filesystem::path& file)
    {
        // A reload drops the volatile keys as well, since no store row brings them back.
        nodes_.clear();
        std::vector<RegistryStore::KeyRow> keys;
        std::vector<RegistryStore::ValueRow> values;
        report_ = store_.open(file, keys, values);
        loaded_ = true;
        if (report_.result == Registry::LoadResult::SetAside)
            std::fprintf(stderr, "registry: the store %s was damaged (%s); it was set aside as %s\n",
                         file.c_str(), report_.message.c_str(), report_.setAsidePath.c_str());
        else if (report_.result == Registry::LoadResult::ReadOnly)
            std::fprintf(stderr, "registry: the store %s cannot be written (%s); settings will not be kept\n",
                         file.c_str(), report_.message.c_str());
        else if (report_.result == Registry::LoadResult::Failed)
            std::fprintf(stderr, "registry: the store %s cannot be used (%s); settings will not be kept\n",
                         file.c_str(), report_.message.c_str());
        roots_[0] = makeNode(0, RegistryRoot::CurrentUser, "HKEY_CURRENT_USER", false, RegistryStore::CURRENT_USER_ID);
        roots_[1] = makeNode(0, RegistryRoot::LocalMachine, "HKEY_LOCAL_MACHINE", false, RegistryStore::LOCAL_MACHINE_ID);
        std::unordered_map<int64_t, uint64_t> byStoreId{{RegistryStore::CURRENT_USER_ID, roots_[0]},
                                                        {RegistryStore::LOCAL_MACHINE_ID, roots_[1]}};
        // A key's parent must come before it in the rows, as at() throws for a store id not seen
        // yet. Rows with parent 0 are the roots, made above.
        for (const auto& row : keys) {
            if (row.parent == 0)
                continue;
            uint64_t parent = byStoreId.at(row.parent);
            uint64_t id = makeNode(parent, nodes_[parent].root, row.name, false, row.id);
            byStoreId[row.id] = id;
        }
        for (auto& row : values)
            nodes_[byStoreId.at(row.key)].values.push_back(std::move(row.value));
        return report_;
    }

    void ensureLoaded()
    {
        // The first use loads the default file, so a program that wants another store calls
        // Registry::load before touching any key.
        if (!loaded_)
            load(Registry::defaultStoreFile());
    }

    Registry::LoadReport report() const { return report_; }

    uint64_t rootId(RegistryRoot root)
    {
        ensureLoaded();
        return roots_[root == RegistryRoot::CurrentUser ? 0 : 1];
    }

    Node* node(uint64_t id)
    {
        ensureLoaded();
        // The pointer stays good while other nodes are added, as an unordered_map does not move
        // its elements, but not after this node is erased.
        auto it = nodes_.find(id);
        return it == nodes_.end() ? nullptr : &it->second;
    }

    uint64_t child(const Node& n, const std::string& name) const
    {
        // Names are compared exactly, including case. 0 means there is no such child.
        for (uint64_t c : n.children)
            if (nodes_.at(c).name == name)
                return c;
        return 0;
    }

    uint64_t resolve(uint64_t start, const Path& names)
    {
        // An empty path gives the start itself; an unknown start or a missing name gives 0 and
        // ends the walk.
        uint64_t id = node(start) ? start : 0;
        for (size_t i = 0; id && i < names.size(); ++i)
            id = child(nodes_.at(id), names[i]);
        return id;
    }

    uint64_t create(uint64_t start, const Path& names, bool isVolatile)
    {
        uint64_t id = node(start) ? start : 0;
        size_t i = 0;
        // Walks the part that exists already and leaves i at the first missing name.
        for (; id && i < names.size(); ++i) {
            uint64_t next = child(nodes_.at(id), names[i]);
            if (!next)
                break;
            id = next;
        }
        // When the whole path exists the key is returned as it is, whatever isVolatile asks for.
        if (!id || i == names.size())
            return id;
        // A volatile key has no row in the store, so a lasting key could not be given a parent
        // there.
        if (nodes_.at(id).isVolatile && !isVolatile)
            return 0;
        std::vector<int64_t> storeIds;
        // All missing keys are written in one transaction before any node is made, so a failure
        // leaves memory untouched.
        if (!isVolatile && !lasting([&] {
                int64_t parent = nodes_.at(id).storeId;
                for (size_t j = i; j < names.size(); ++j) {
                    parent = store_.insertKey(parent, names[j]);
                    if (!parent)
                        return false;
                    storeIds.push_back(parent);
                }
                return true;
            }))
            return 0;
        // For A\B\C with only A present, i is 1: B takes storeIds[0] and C takes storeIds[1].
        for (size_t j = i; j < names.size(); ++j)
            id = makeNode(id, nodes_.at(id).root, names[j], isVolatile, isVolatile ? 0 : storeIds[j - i]);
        return id;
    }

    bool remove(uint64_t id)
    {
        Node* n = node(id);
        // The two roots cannot be removed.
        if (!n || n->parent == 0)
            return false;
        std::vector<uint64_t> subtree{id};
        // The list grows while it is walked, hence the index. It ends up with parents before their
        // children.
        for (size_t i = 0; i < subtree.size(); ++i)
            for (uint64_t c : nodes_.at(subtree[i]).children)
                subtree.push_back(c);
        if (!n->isVolatile && !lasting([&] {
                // Backwards, so children leave the store before their parents. Volatile keys
                // inside the subtree have no row and are passed over.
                for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
                    const Node& k = nodes_.at(*it);
                    if (k.storeId && !store_.deleteKey(k.storeId))
                        return false;
                }
                return true;
            }))
            return false;
        // Must happen while the nodes still exist, because notify builds the path by climbing
        // through the parents.
        for (uint64_t k : subtree)
            for (const auto& v : nodes_.at(k).values)
                notify(k, v.name, nullptr);
        auto& siblings = nodes_.at(n->parent).children;
        std::erase(siblings, id);
        for (uint64_t k : subtree)
            nodes_.erase(k);
        return true;
    }

    bool put(uint64_t id, RegistryValue value)
    {
        Node* n = node(id);
        if (!n || value.name.size() > REGISTRY_NAME_LIMIT)
            return false;
        if (!n->isVolatile && !lasting([&] { return store_.putValue(n->storeId, value); }))
            return false;
        auto it = findValue(*n, value.name);
        // A value that exists is replaced in its place, so its index for enumValue does not
        // change. Watchers are told even if the new value equals the old.
        if (it != n->values.end())
            *it = value;
        else
            n->values.push_back(value);
        notify(id, value.name, &value);
        return true;
    }

    bool erase(uint64_t id, const std::string& name)
    {
        Node* n = node(id);
        if (!n)
            return false;
        auto it = findValue(*n, name);
        // Deleting a value that is not there reports false and tells no watcher.
        if (it == n->values.end())
            return false;
        if (!n->isVolatile && !lasting([&] { return store_.deleteValue(n->storeId, name); }))
            return false;
        n->values.erase(it);
        notify(id, name, nullptr);
        return true;
    }

    static std::vector<RegistryValue>::iterator findValue(Node& n, const std::string& name)
    {
        return std::find_if(n.values.begin(), n.values.end(), [&](const RegistryValue& v) { return v.name == name; });
    }

private:
    // Runs a change on the store as one transaction. A change that cannot be written is said at
    // once, with SQLite's reason, the way the load reports the store's other problems.
    bool lasting(const std::function<bool()>& body)
    {
        if (store_.transact(body))
            return true;
        std::fprintf(stderr, "registry: a change could not be written to the store %s (%s); it is not kept\n",
                     report_.storeFile.c_str(), store_.lastError().c_str());
        return false;
    }

    uint64_t makeNode(uint64_t parent, RegistryRoot root, std::string name, bool isVolatile, int64_t storeId)
    {
        uint64_t id = ++lastId_;
        // The reference survives the lookup of the parent, which inserts nothing.
        Node& n = nodes_[id];
        n.parent = parent;
        n.root = root;
        n.name = std::move(name);
        n.isVolatile = isVolatile;
        n.storeId = storeId;
        if (parent)
            nodes_.at(parent).children.push_back(id);
        return id;
    }

    void notify(uint64_t id, const std::string& name, const RegistryValue* value)
    {
        Path names;
        const Node* n = &nodes_.at(id);
        // The climb stops at the root, whose name stays out: a value in Soft\App is reported under
        // that path and the root is passed separately.
        for (; n->parent; n = &nodes_.at(n->parent))
            names.insert(names.begin(), n->name);
        notifier.changed(n->root, joinPath(names), name, value);
    }

    RegistryStore store_;
    Registry::LoadReport report_;
    bool loaded_ = false;
    std::unordered_map<uint64_t, Node> nodes_;
    uint64_t roots_[2] = {};
    uint64_t lastId_ = 0; // ids are never reused, so a key closed by a reload stays closed
};

// Never destroyed: keys and watches held in other statics may still be closed during exit.
State& state()
{
    static State* s = new State;
    return *s;
}

} // namespace

std::string RegistryValue::bytes() const
{
    if (type == REG_DWORD) {
        std::string s(4, '\0');
        // The lowest byte comes first: 0x0102 gives the bytes 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            s[i] = static_cast<char>((dword >> (8 * i)) & 0xFF);
        return s;
    }
    // The closing zero is part of the data, so the text "ab" gives three bytes.
    return text + '\0';
}

std::optional<RegistryKey> RegistryKey::open(RegistryRoot root, std::string_view path)
{
    uint64_t rootId;
    {
        // The lock ends with this block, because openSubKey takes the same mutex, which cannot be
        // locked twice by one thread.
        std::lock_guard lock(state().mutex);
        rootId = state().rootId(root);
    }
    return RegistryKey(rootId).openSubKey(path);
}

std::optional<RegistryKey> RegistryKey::create(RegistryRoot root, std::string_view path, bool isVolatile)
{
    uint64_t rootId;
    {
        std::lock_guard lock(state().mutex);
        rootId = state().rootId(root);
    }
    return RegistryKey(rootId).createSubKey(path, isVolatile);
}

std::optional<RegistryKey> RegistryKey::openSubKey(std::string_view path) const
{
    auto names = splitPath(path);
    if (!names)
        return std::nullopt;
    std::lock_guard lock(state().mutex);
    // An empty path opens this same key again.
    uint64_t id = state().resolve(id_, *names);
    if (!id)
        return std::nullopt;
    return RegistryKey(id);
}

std::optional<RegistryKey> RegistryKey::createSubKey(std::string_view path, bool isVolatile) const
{
    auto names = splitPath(path);
    if (!names)
        return std::nullopt;
    std::lock_guard lock(state().mutex);
    uint64_t id = state().create(id_, *names, isVolatile);
    if (!id)
        return std::nullopt;
    return RegistryKey(id);
}

bool RegistryKey::deleteSubKey(std::string_view path) const
{
    auto names = splitPath(path);
    // An empty path would name this key itself, so it is refused.
    if (!names || names->empty())
        return false;
    std::lock_guard lock(state().mutex);
    uint64_t id = state().resolve(id_, *names);
    return id && state().remove(id);
}

bool RegistryKey::exists() const
{
    std::lock_guard lock(state().mutex);
    // False once the key has been deleted or the registry loaded again.
    return state().node(id_) != nullptr;
}

bool RegistryKey::isVolatile() const
{
    std::lock_guard lock(state().mutex);
    const Node* n = state().node(id_);
    return n && n->isVolatile;
}

bool RegistryKey::setString(std::string_view name, std::string_view text) const
{
    RegistryValue v;
    v.name = name;
    v.type = REG_SZ;
    v.text = text;
    std::lock_guard lock(state().mutex);
    return state().put(id_, std::move(v));
}

bool RegistryKey::setDword(std::string_view name, uint32_t value) const
{
    RegistryValue v;
    v.name = name;
    v.type = REG_DWORD;
    v.dword = value;
    std::lock_guard lock(state().mutex);
    return state().put(id_, std::move(v));
}

bool RegistryKey::deleteValue(std::string_view name) const
{
    std::lock_guard lock(state().mutex);
    return state().erase(id_, std::string(name));
}

std::optional<RegistryValue> RegistryKey::value(std::string_view name) const
{
    std::lock_guard lock(state().mutex);
    Node* n = state().node(id_);
    if (!n)
        return std::nullopt;
    auto it = State::findValue(*n, std::string(name));
    // Returns a copy, which stays usable after the lock is released and the value changes.
    return it == n->values.end() ? std::nullopt : std::optional<RegistryValue>(*it);
}

std::optional<std::string> RegistryKey::getString(std::string_view name) const
{
    auto v = value(name);
    // Types are not converted: a number read as a string gives nothing, the same as a missing
    // value.
    return v && v->type == REG_SZ ? std::optional<std::string>(v->text) : std::nullopt;
}

std::optional<uint32_t> RegistryKey::getDword(std::string_view name) const
{
    auto v = value(name);
    return v && v->type == REG_DWORD ? std::optional<uint32_t>(v->dword) : std::nullopt;
}

size_t RegistryKey::valueCount() const
{
    std::lock_guard lock(state().mutex);
    const Node* n = state().node(id_);
    // A closed key also counts as having no values.
    return n ? n->values.size() : 0;
}

std::optional<RegistryValue> RegistryKey::enumValue(size_t index) const
{
    std::lock_guard lock(state().mutex);
    const Node* n = state().node(id_);
    // Values stand in the order they were first set, and deleting one moves the later ones down,
    // so a loop that deletes while counting up would skip some.
    if (!n || index >= n->values.size())
        return std::nullopt;
    return n->values[index];
}

size_t RegistryKey::subKeyCount() const
{
    std::lock_guard lock(state().mutex);
    const Node* n = state().node(id_);
    return n ? n->children.size() : 0;
}

std::optional<std::string> RegistryKey::enumSubKey(size_t index) const
{
    std::lock_guard lock(state().mutex);
    const Node* n = state().node(id_);
    if (!n || index >= n->children.size())
        return std::nullopt;
    // The child's node exists, since remove takes a key out of its parent's list together with its
    // node.
    return state().node(n->children[index])->name;
}

std::unique_ptr<RegistryNotification> RegistryNotification::watch(RegistryRoot root, std::string_view keyPath,
                                                                 std::string_view valueName, Callback callback)
{
    auto names = splitPath(keyPath);
    if (!names || !callback)
        return nullptr;
    uint64_t id = state().notifier.watch(root, joinPath(*names), std::string(valueName), std::move(callback));
    return std::unique_ptr<RegistryNotification>(new RegistryNotification(id));
}

void RegistryNotification::close()
{
    if (id_)
        state().notifier.close(id_);
    // Cleared so that a second close, such as the one from the destructor, does nothing.
    id_ = 0;
}

RegistryNotification::~RegistryNotification()
{
    close();
}

std::filesystem::path Registry::defaultStoreFile()
{
    return FileSystem::root() / "registry.db";
}

Registry::LoadReport Registry::load(const std::filesystem::path& storeFile)
{
    std::lock_guard lock(state().mutex);
    // Watches outlive a reload because they are kept by path and not by node; the reload itself
    // sends no notifications.
    return state().load(storeFile);
}

Registry::LoadReport Registry::lastLoad()
{
    std::lock_guard lock(state().mutex);
    // Asking for the report loads the default store if nothing has been loaded yet.
    state().ensureLoaded();
    return state().report();
}

void Registry::waitForNotifications()
{
    // Called without the state's lock, which a callback still to be delivered may need for its own
    // registry calls.
    state().notifier.waitUntilIdle();
}

} // namespace plat
