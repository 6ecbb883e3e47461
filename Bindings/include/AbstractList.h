#pragma once

#include <cstdlib>
#include <memory>

// A growable array of fixed-size, trivially copyable elements. A full list grows to
// (capacity + 2) * 2 elements, so an empty one holds 4, then 12, 28, 60, ...
class AbstractList {
public:
    explicit AbstractList(unsigned elementSize);
    AbstractList(const AbstractList&) = delete;
    AbstractList& operator=(const AbstractList&) = delete;
    // Frees the storage only; lists that own their elements release them first.
    virtual ~AbstractList();

    // A new copy owned by the caller; null in this base.
    [[nodiscard]] virtual AbstractList* cloneAbstractList() const;

    unsigned getLength() const { return length; }
    unsigned getCapacity() const { return capacity; }

protected:
    // Nothing when n is not above the capacity; otherwise storage of exactly n elements.
    void setCapacity(unsigned n);
    // Grows by the list rule when the list is full.
    void ensureCapacity();
    bool checkBounds(unsigned index) const { return items != nullptr && index < length; }
    unsigned char* slot(unsigned index) const { return items.get() + static_cast<size_t>(index) * elementSize; }
    // Appends one element of elementSize bytes.
    void appendElement(const void* element);

    struct FreeStorage {
        void operator()(unsigned char* storage) const { std::free(storage); }
    };

    // Grown with realloc, which can extend a large block in place instead of copying it.
    std::unique_ptr<unsigned char, FreeStorage> items;
    unsigned length = 0;
    unsigned capacity = 0;
    const unsigned elementSize;
};
