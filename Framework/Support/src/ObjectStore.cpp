#include "ObjectStore.h"

#include "plat/FileSystem.h"

#include <fstream>
#include <sstream>

std::map<std::string, std::string> ObjectStore::values;

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether the file format carries the key back unchanged.
bool isStorableKey(const std::string& key)
{
    return !key.empty() && !isBlank(key.front()) && key.find_first_of("=\n\r") == std::string::npos;
}

} // namespace

bool ObjectStore::addValue(const char* key, const char* value)
{
    return key && value && addValue(std::string(key), std::string(value));
}

bool ObjectStore::addValue(const std::string& key, const std::string& value)
{
    if (!isStorableKey(key))
        return false;
    values[key] = value;
    return true;
}

const char* ObjectStore::getValue(const char* key)
{
    if (!key)
        return nullptr;
    auto it = values.find(key);
    return it == values.end() ? nullptr : it->second.c_str();
}

std::string ObjectStore::getValue(const std::string& key)
{
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

void ObjectStore::cleanup()
{
    values.clear();
}

std::string ObjectStore::prepareWriteBuffer()
{
    std::string text;
    for (const auto& [key, value] : values) {
        text += key;
        text += " = \"";
        for (char c : value) {
            if (c == '"' || c == '\\')
                text += '\\';
            text += c;
        }
        text += "\"\n";
    }
    return text;
}

void ObjectStore::exportFile(const char* path)
{
    auto file = path ? plat::FileSystem::map(path) : std::nullopt;
    if (!file)
        return;
    std::ofstream out(*file, std::ios::binary | std::ios::trunc);
    if (out)
        out << prepareWriteBuffer();
}

void ObjectStore::importFile(const char* path)
{
    auto file = path ? plat::FileSystem::map(path) : std::nullopt;
    if (!file)
        return;
    std::ifstream in(*file, std::ios::binary);
    if (!in)
        return;
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    parseFile(content.substr(0, content.find('\0')));
}

void ObjectStore::parseFile(const std::string& text)
{
    enum class State { Key, ValueStart, Value, Escape } state = State::Key;
    std::string key, value;
    for (char c : text) {
        switch (state) {
        case State::Key:
            if (key.empty() && isBlank(c))
                break;
            if (c == '=') {
                if (!key.empty())
                    key.pop_back(); // the space before "="
                state = State::ValueStart;
            } else {
                key += c;
            }
            break;
        case State::ValueStart:
            if (c == '"')
                state = State::Value;
            break;
        case State::Value:
            if (c == '\\') {
                state = State::Escape;
            } else if (c == '"') {
                if (!value.empty())
                    addValue(key, value);
                key.clear();
                value.clear();
                state = State::Key;
            } else {
                value += c;
            }
            break;
        case State::Escape:
            value += c;
            state = State::Value;
            break;
        }
    }
}
