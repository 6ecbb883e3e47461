#pragma once

#include "AbstractList.h"

// A list of owned text copies: the destructor frees every one.
class StringList : public AbstractList {
public:
    StringList();
    ~StringList() override;

    [[nodiscard]] AbstractList* cloneAbstractList() const override;

    // Appends a copy of the text (null stays null).
    void add(const char* text);
    // The text, or null when the index is not below the length.
    const char* get(unsigned index) const;
};
