/*
 * Owns its strings: add stores a copy made by duplicateString, and the destructor gives each copy
 * back to deleteString. A null is kept as an element, so get answers null both for it and for an
 * index out of bounds.
 */
#include "StringList.h"

#include <cstring>

#include "StringCopy.h"

StringList::StringList() : AbstractList(sizeof(char*)) {}

StringList::~StringList()
{
    for (unsigned i = 0; i < length; ++i) {
        deleteString(const_cast<char*>(get(i)));
    }
}

AbstractList* StringList::cloneAbstractList() const
{
    auto* copy = new StringList();
    copy->setCapacity(length);
    for (unsigned i = 0; i < length; ++i) {
        copy->add(get(i));
    }
    return copy;
}

void StringList::add(const char* text)
{
    char* copy = duplicateString(text);
    appendElement(&copy);
}

const char* StringList::get(unsigned index) const
{
    if (!checkBounds(index)) {
        return nullptr;
    }
    char* element;
    std::memcpy(&element, slot(index), sizeof element);
    return element;
}
