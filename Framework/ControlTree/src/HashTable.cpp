#include "HashTable.h"

#include "Control.h"

HashTable::~HashTable()
{
    clear();
}

void HashTable::release(Control* control)
{
    if (control && control->type != CONTROL_SCREEN)
        delete control;
}

bool HashTable::addControl(Control* control)
{
    if (!control || control->name.empty())
        return false;
    Control*& entry = table[control->name];
    if (entry != control)
        release(entry);
    entry = control;
    return true;
}

Control* HashTable::getControl(const std::string& name) const
{
    auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}

bool HashTable::freeControl(const std::string& name)
{
    auto it = table.find(name);
    if (it == table.end())
        return false;
    Control* control = it->second;
    table.erase(it);
    release(control);
    return true;
}

void HashTable::clear()
{
    // Taken out first: a control's destructor may look controls up in this table.
    auto entries = std::move(table);
    table.clear();
    for (auto& [name, control] : entries)
        release(control);
}

void HashTable::updatePositions()
{
    for (auto& [name, control] : table)
        control->updatePosition();
}

std::vector<Control*> HashTable::controls() const
{
    std::vector<Control*> result;
    result.reserve(table.size());
    for (const auto& [name, control] : table)
        result.push_back(control);
    return result;
}
