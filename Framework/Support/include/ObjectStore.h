#pragma once

#include <map>
#include <string>

// A process-wide table of named texts, ordered by key, that can be saved to a text file and read
// back. Each line of the file reads: key, " = ", the value in double quotes, a line feed; inside
// the quotes a backslash escapes the next character. UI thread.
class ObjectStore {
public:
    // Sets the key's value, replacing an earlier one. Keys that the file format cannot carry are
    // refused (false): empty ones, ones that begin with a blank or hold "=", a line feed or a
    // carriage return.
    static bool addValue(const char* key, const char* value);
    static bool addValue(const std::string& key, const std::string& value);
    // The stored text, valid until the key's value changes; null for a null or absent key.
    static const char* getValue(const char* key);
    // The value; empty when absent.
    static std::string getValue(const std::string& key);
    static void cleanup();

    // Writes the whole table; nothing happens when the file cannot be made.
    static void exportFile(const char* path);
    // Reads entries from the file into the table; nothing happens when it cannot be opened.
    static void importFile(const char* path);

private:
    static std::string prepareWriteBuffer();
    static void parseFile(const std::string& text);

    static std::map<std::string, std::string> values;
};
