#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The resources a library carries, each a type name, a number and its bytes: what a module
// handle stands for. The three calls follow the steps of reading a resource: find it by number
// and type, then take its size and its bytes. The bytes live as long as the library.
struct ResourceEntry {
    const char* type;
    int id;
    const uint8_t* data;
    size_t size;
};

class ResourceModule {
public:
    constexpr ResourceModule(const ResourceEntry* entries, size_t count) : entries_(entries), count_(count) {}

    // The resource of that number and type, or null.
    const ResourceEntry* findResource(int id, const char* type) const {
        if (type == nullptr) return nullptr;
        for (size_t i = 0; i < count_; ++i) {
            if (entries_[i].id == id && std::strcmp(entries_[i].type, type) == 0) return &entries_[i];
        }
        return nullptr;
    }
    static size_t sizeofResource(const ResourceEntry* resource) { return resource ? resource->size : 0; }
    static const uint8_t* loadResource(const ResourceEntry* resource) { return resource ? resource->data : nullptr; }

    size_t count() const { return count_; }
    const ResourceEntry& entry(size_t index) const { return entries_[index]; }

private:
    const ResourceEntry* entries_;
    size_t count_;
};
