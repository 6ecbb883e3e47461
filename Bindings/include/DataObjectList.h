#pragma once

#include <cstring>

#include "AbstractList.h"

class AbstractDataObject;

// A list of protocol objects that owns them: the destructor deletes every non-null element.
class DataObjectList : public AbstractList {
public:
    DataObjectList();
    ~DataObjectList() override;

    // A new list of the same length holding a deep copy of each element (null stays null).
    [[nodiscard]] AbstractList* cloneAbstractList() const override;

    // Appends the object and takes it over.
    void add(AbstractDataObject* object);
    // The element, or null when the index is not below the length.
    AbstractDataObject* get(unsigned index) const
    {
        if (!checkBounds(index)) {
            return nullptr;
        }
        AbstractDataObject* element;
        std::memcpy(&element, slot(index), sizeof element);
        return element;
    }
};
