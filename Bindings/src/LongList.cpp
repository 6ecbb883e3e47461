/*
 * Stores long longs by value in the slots of AbstractList; an index out of bounds reads as 0, just
 * like a stored 0.
 */
#include "LongList.h"

#include <cstring>

LongList::LongList() : AbstractList(sizeof(long long)) {}

AbstractList* LongList::cloneAbstractList() const
{
    auto* copy = new LongList();
    copy->setCapacity(length);
    for (unsigned i = 0; i < length; ++i) {
        copy->add(get(i));
    }
    return copy;
}

void LongList::add(long long value)
{
    appendElement(&value);
}

long long LongList::get(unsigned index) const
{
    if (!checkBounds(index)) {
        return 0;
    }
    // Copied bytewise, so the slot needs no long long alignment.
    long long value;
    std::memcpy(&value, slot(index), sizeof value);
    return value;
}
