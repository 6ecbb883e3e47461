#pragma once

#include <string>
#include <unordered_map>
#include <vector>

class Control;

// A container's name table: control name to control. It owns its controls, except screens,
// which it never deletes. An empty name is never a key.
class HashTable {
public:
    HashTable() = default;
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;
    ~HashTable();

    // The control becomes the entry of its name; false for null or an empty name. A different
    // control already under that name is deleted (unless it is a screen).
    [[nodiscard]] bool addControl(Control* control);
    Control* getControl(const std::string& name) const;
    // Removes the entry and deletes its control (not a screen); false when the name is absent.
    bool freeControl(const std::string& name);
    // Removes every entry, deleting each control that is not a screen.
    void clear();
    // updatePosition on every control.
    void updatePositions();
    // The controls, in no particular order.
    std::vector<Control*> controls() const;
    size_t size() const { return table.size(); }

private:
    static void release(Control* control);

    std::unordered_map<std::string, Control*> table;
};
