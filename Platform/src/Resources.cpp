/*
 * Holds string, accelerator, menu and menu bar resources in memory, one map for each kind, keyed
 * by module handle and id. Code registers entries through the add methods, which go through put,
 * and the lookups go through get. The same id can therefore be used in different kinds and modules
 * without a clash.
 */
#include "plat/Resources.h"

#include <map>
#include <utility>

namespace plat {

namespace {

template <typename T>
using Store = std::map<std::pair<HINSTANCE, int>, T>;

// Built on first call, so registration works even from another file's static initialisers. The
// other three maps do the same.
Store<std::string>& strings()
{
    static Store<std::string> store;
    return store;
}

Store<std::vector<Accelerator>>& accelerators()
{
    static Store<std::vector<Accelerator>> store;
    return store;
}

Store<std::vector<Resources::PopupTemplate>>& menus()
{
    static Store<std::vector<Resources::PopupTemplate>> store;
    return store;
}

Store<std::vector<uint16_t>>& menuBars()
{
    static Store<std::vector<uint16_t>> store;
    return store;
}

// Refuses a null module; an id registered twice keeps the later value.
template <typename T>
bool put(Store<T>& store, HINSTANCE instance, int id, T value)
{
    if (!instance)
        return false;
    store[{instance, id}] = std::move(value);
    return true;
}

// The pointer stays valid while other entries are added, since map nodes do not move, but
// registering the same id again changes what it points to.
template <typename T>
const T* get(const Store<T>& store, HINSTANCE instance, int id)
{
    auto it = store.find({instance, id});
    return it == store.end() ? nullptr : &it->second;
}

} // namespace

HINSTANCE Resources::module()
{
    // Only the address matters: it is unique and never null, so put accepts it.
    static char self;
    return reinterpret_cast<HINSTANCE>(&self);
}

bool Resources::addString(HINSTANCE instance, int id, std::string_view text)
{
    return put(strings(), instance, id, std::string(text));
}

bool Resources::addAccelerators(HINSTANCE instance, int id, std::vector<Accelerator> entries)
{
    // Qualified because the member function of the same name hides the map.
    return put(::plat::accelerators(), instance, id, std::move(entries));
}

bool Resources::addMenu(HINSTANCE instance, int id, std::vector<PopupTemplate> popups)
{
    return put(menus(), instance, id, std::move(popups));
}

bool Resources::addMenuBar(HINSTANCE instance, int id, std::vector<uint16_t> words)
{
    return put(menuBars(), instance, id, std::move(words));
}

std::string Resources::string(HINSTANCE instance, int id)
{
    const std::string* text = get(strings(), instance, id);
    return text ? *text : std::string();
}

const std::vector<Accelerator>* Resources::accelerators(HINSTANCE instance, int id)
{
    return get(::plat::accelerators(), instance, id);
}

const std::vector<Resources::PopupTemplate>* Resources::menu(HINSTANCE instance, int id)
{
    return get(menus(), instance, id);
}

const std::vector<uint16_t>* Resources::menuBar(HINSTANCE instance, int id)
{
    return get(menuBars(), instance, id);
}

} // namespace plat
