#include "DataObjectList.h"

#include "AbstractDataObject.h"

DataObjectList::DataObjectList() : AbstractList(sizeof(AbstractDataObject*)) {}

DataObjectList::~DataObjectList()
{
    // Last first: the allocator hands freed blocks out again last in, first out, so a list read
    // again next gets them back in the order of their addresses.
    for (unsigned i = length; i > 0; --i) {
        delete get(i - 1);
    }
}

AbstractList* DataObjectList::cloneAbstractList() const
{
    auto* copy = new DataObjectList();
    copy->setCapacity(length);
    for (unsigned i = 0; i < length; ++i) {
        const AbstractDataObject* element = get(i);
        copy->add(element == nullptr ? nullptr : element->cloneDataObject());
    }
    return copy;
}

void DataObjectList::add(AbstractDataObject* object)
{
    appendElement(&object);
}
