#include "DataObjectList.h"

#include "AbstractDataObject.h"

DataObjectList::DataObjectList() : AbstractList(sizeof(AbstractDataObject*)) {}

DataObjectList::~DataObjectList()
{
    for (unsigned i = 0; i < length; ++i) {
        delete get(i);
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
