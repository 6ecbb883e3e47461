/*
 * Holds a program's resources in memory, in one table per kind that lives as long as the process.
 * The add functions file an entry under its instance and an id, or a type and name, and the
 * lookups find it by the same pair. Apart from string(), which copies, lookups return pointers
 * into the tables, so entries stay owned here. No lock is taken, so adds must not run alongside
 * other calls.
 */
#include "plat/Resources.h"

#include <algorithm>
#include <map>
#include <utility>

namespace plat {

namespace {

template <typename T>
using Store = std::map<std::pair<HINSTANCE, int>, T>;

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

Store<std::vector<Resources::IconImage>>& icons()
{
    static Store<std::vector<Resources::IconImage>> store;
    return store;
}

std::map<std::pair<HINSTANCE, std::string>, std::vector<uint8_t>>& customs()
{
    static std::map<std::pair<HINSTANCE, std::string>, std::vector<uint8_t>> store;
    return store;
}

// A custom resource's key: its type and name, which hold no NUL.
std::string customKey(std::string_view type, std::string_view name)
{
    // The NUL keeps the two parts apart: without it, AB with C and A with BC would share one key.
    return std::string(type) + '\0' + std::string(name);
}

bool wellFormed(const Resources::IconImage& image)
{
    // The size is tested before the casts, and widening before the product avoids int overflow:
    // size 16 needs 256 pixels. Pixels are one-byte indexes, so with a palette of 2 colours an
    // index of 2 is refused.
    if (image.size <= 0 || image.palette.empty() || image.palette.size() > 256 ||
        image.pixels.size() != static_cast<size_t>(image.size) * static_cast<size_t>(image.size))
        return false;
    return std::all_of(image.pixels.begin(), image.pixels.end(),
                       [&](uint8_t index) { return index < image.palette.size(); });
}

template <typename T>
bool put(Store<T>& store, HINSTANCE instance, int id, T value)
{
    if (!instance)
        return false;
    // An entry added again under the same pair replaces the earlier one.
    store[{instance, id}] = std::move(value);
    return true;
}

// Null when nothing was added. Map entries do not move, so the pointer outlasts adds under other
// ids; adding the same id again changes what it points to.
template <typename T>
const T* get(const Store<T>& store, HINSTANCE instance, int id)
{
    auto it = store.find({instance, id});
    return it == store.end() ? nullptr : &it->second;
}

} // namespace

HINSTANCE Resources::module()
{
    // Only the address matters: it is unique, constant and never null, so put() accepts it as an
    // instance.
    static char self;
    return reinterpret_cast<HINSTANCE>(&self);
}

bool Resources::addString(HINSTANCE instance, int id, std::string_view text)
{
    return put(strings(), instance, id, std::string(text));
}

bool Resources::addAccelerators(HINSTANCE instance, int id, std::vector<Accelerator> entries)
{
    // Qualified because the member of the same name hides the table function here.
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

bool Resources::addIcon(HINSTANCE instance, int id, std::vector<IconImage> images)
{
    // One malformed image refuses the whole set, and nothing is stored. An empty list passes, and
    // icon() then returns an empty vector, not null.
    if (!std::all_of(images.begin(), images.end(), wellFormed))
        return false;
    return put(icons(), instance, id, std::move(images));
}

bool Resources::addCustom(HINSTANCE instance, std::string_view type, std::string_view name, std::vector<uint8_t> bytes)
{
    if (!instance)
        return false;
    customs()[{instance, customKey(type, name)}] = std::move(bytes);
    return true;
}

std::string Resources::string(HINSTANCE instance, int id)
{
    // A missing string and one added empty look the same to the caller.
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

const std::vector<Resources::IconImage>* Resources::icon(HINSTANCE instance, int id)
{
    return get(icons(), instance, id);
}

const std::vector<uint8_t>* Resources::custom(HINSTANCE instance, std::string_view type, std::string_view name)
{
    auto it = customs().find({instance, customKey(type, name)});
    return it == customs().end() ? nullptr : &it->second;
}

// Replaces each index with its palette colour. The palette is not bounds-checked here, so the
// image must meet the rules of wellFormed(), as those from icon() do.
Surface Resources::picture(const IconImage& image)
{
    Surface out(image.size, image.size, 0);
    for (size_t i = 0; i < image.pixels.size() && i < out.pixels.size(); ++i)
        out.pixels[i] = image.palette[image.pixels[i]];
    return out;
}

} // namespace plat
