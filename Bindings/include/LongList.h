#pragma once

#include "AbstractList.h"

// A list of 64-bit signed values.
class LongList : public AbstractList {
public:
    LongList();

    [[nodiscard]] AbstractList* cloneAbstractList() const override;

    void add(long long value);
    // The value, or 0 when the index is not below the length.
    long long get(unsigned index) const;
};
