#include "Event.h"

#include <cstddef>

bool Event::addParam(intptr_t value)
{
    if (count == capacity) {
        capacity += 5;
        params.reserve(static_cast<size_t>(capacity));
    }
    params.push_back(value);
    ++count;
    return true;
}

intptr_t Event::getParam(int index) const
{
    if (index < 0 || index >= count)
        return -1;
    return params[static_cast<size_t>(index)];
}
