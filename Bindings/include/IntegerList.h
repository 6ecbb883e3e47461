#pragma once

#include "AbstractList.h"

// A list of int values.
class IntegerList : public AbstractList {
public:
    IntegerList();

    [[nodiscard]] AbstractList* cloneAbstractList() const override;

    void add(int value);
    // The value, or 0 when the index is not below the length.
    int get(unsigned index) const;
};
