/*
 * Keeps a growing array of fixed-size elements that are appended as raw bytes. Growth may move
 * them with realloc, so elements must be of a kind that survives a plain byte copy.
 */
#include "AbstractList.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

AbstractList::AbstractList(unsigned elementSize) : elementSize(elementSize) {}

AbstractList::~AbstractList() = default;

AbstractList* AbstractList::cloneAbstractList() const
{
    return nullptr;
}

void AbstractList::setCapacity(unsigned n)
{
    if (n <= capacity) {
        return;
    }
    void* storage = std::realloc(items.get(), static_cast<size_t>(n) * elementSize);
    if (storage == nullptr) {
        throw std::bad_alloc();
    }
    // realloc has already disposed of the old block, so items must let go of it without freeing
    // it.
    static_cast<void>(items.release());
    items.reset(static_cast<unsigned char*>(storage));
    capacity = n;
}

void AbstractList::ensureCapacity()
{
    if (length < capacity) {
        return;
    }
    // Computed wide so that a huge list stops growing at the largest count instead of wrapping.
    const unsigned long long grown = (static_cast<unsigned long long>(capacity) + 2) * 2;
    // Capacity runs 0, 4, 12, 28 and so on.
    setCapacity(static_cast<unsigned>(std::min<unsigned long long>(grown, UINT_MAX)));
}

void AbstractList::appendElement(const void* element)
{
    ensureCapacity();
    std::memcpy(slot(length), element, elementSize);
    ++length;
}
