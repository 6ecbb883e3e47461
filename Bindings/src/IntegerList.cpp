/*
 * Stores ints by value in the slots of AbstractList; an index out of bounds reads as 0, just like
 * a stored 0.
 */
#include "IntegerList.h"

#include <cstring>

IntegerList::IntegerList() : AbstractList(sizeof(int)) {}

AbstractList* IntegerList::cloneAbstractList() const
{
    auto* copy = new IntegerList();
    copy->setCapacity(length);
    for (unsigned i = 0; i < length; ++i) {
        copy->add(get(i));
    }
    return copy;
}

void IntegerList::add(int value)
{
    appendElement(&value);
}

int IntegerList::get(unsigned index) const
{
    if (!checkBounds(index)) {
        return 0;
    }
    // Copied bytewise, so the slot needs no int alignment.
    int value;
    std::memcpy(&value, slot(index), sizeof value);
    return value;
}
