#pragma once

#include "Layout.h"
#include "LayoutTable.h"

#include <string>
#include <type_traits>

class Screen;

// The layout of one display size made from a screen's table: create makes the rows that have a
// place at this size, in table order, into the screen's name table; render draws the draw list
// of this size. The layout classes of the screens derive from it, keep their own pointers and
// state, and wrap create and render with what their screen mirrors.
class LayoutEngine : public Layout {
public:
    // The table outlives the layout; the area is the table's for that size.
    LayoutEngine(const LayoutTable& table, OrientationType size);

    // False without a container or screen, or at the first row that cannot be made (what was
    // made stays in the screen's name table).
    bool create() override;
    // -1 for a null context, without a container or screen, or when a step fails (a name missing
    // from the name table fails); otherwise the largest delay the drawn controls asked for.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;
    // Entering: the table's focus row at this size takes the focus.
    void layoutSwitch(bool entering, bool screenLeft) override;

    OrientationType getSize() const { return size; }
    const LayoutTable& getTable() const { return table; }
    // The row's control name at this size; empty when the row has none here.
    std::string nameOf(const char* key) const;
    // The row's control at this size, from the screen's name table; null when absent.
    Control* find(const char* key) const;
    template <typename T>
    T* find(const char* key) const
    {
        return dynamic_cast<T*>(find(key));
    }
    // The screen the layout was added to, as its class; null before or for another class.
    template <typename T>
    T* screenAs() const
    {
        return dynamic_cast<T*>(screen);
    }

private:
    bool makeRow(const LayoutRow& row);
    bool drawnHere(const LayoutDraw& step) const;

    const LayoutTable& table;
    OrientationType size;
};

// The screens' layout factory: a new layout of the class for each size, null for a size the
// screen has none for (give void for it) and for ORIENTATION_RESERVED.
template <typename Portrait, typename Square, typename Landscape, typename Square320>
Layout* makeLayoutFor(OrientationType size)
{
    auto make = [](auto* tag) -> Layout* {
        using Type = std::remove_pointer_t<decltype(tag)>;
        if constexpr (std::is_void_v<Type>)
            return nullptr;
        else
            return new Type();
    };
    switch (size) {
    case ORIENTATION_PORTRAIT:
        return make(static_cast<Portrait*>(nullptr));
    case ORIENTATION_SQUARE:
        return make(static_cast<Square*>(nullptr));
    case ORIENTATION_LANDSCAPE:
        return make(static_cast<Landscape*>(nullptr));
    case ORIENTATION_SQUARE_320:
        return make(static_cast<Square320*>(nullptr));
    default:
        return nullptr;
    }
}
