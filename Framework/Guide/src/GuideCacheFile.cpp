#include "GuideCacheFile.h"

#include "Utils.h"
#include "plat/FileSystem.h"

#include <climits>
#include <memory>

namespace {

std::string devicePath(const std::string& dir, const std::string& name)
{
    std::string path = GuideCacheFile::root;
    if (!dir.empty())
        path += "\\" + dir;
    if (!name.empty())
        path += "\\" + name;
    return path;
}

bool makeDirectory(const std::string& dir)
{
    std::unique_ptr<wchar_t[]> path(Utils::Char2WChar(devicePath(dir, "").c_str()));
    return Utils::createPath(path.get());
}

} // namespace

bool GuideCacheFile::write(const std::string& dir, const std::string& name, std::string_view bytes)
{
    if (!makeDirectory(dir))
        return false;
    auto file = plat::FileSystem::map(devicePath(dir, name));
    return file && plat::FileSystem::replaceFile(*file, bytes);
}

std::optional<std::string> GuideCacheFile::read(const std::string& dir, const std::string& name)
{
    auto file = plat::FileSystem::map(devicePath(dir, name));
    if (!file)
        return std::nullopt;
    return plat::FileSystem::readFile(*file);
}

bool GuideCacheFile::exists(const std::string& dir, const std::string& name)
{
    auto file = plat::FileSystem::map(devicePath(dir, name));
    std::error_code ec;
    return file && std::filesystem::is_regular_file(*file, ec);
}

bool GuideCacheFile::remove(const std::string& dir, const std::string& name)
{
    auto file = plat::FileSystem::map(devicePath(dir, name));
    std::error_code ec;
    if (!file)
        return false;
    std::filesystem::remove(*file, ec);
    return !std::filesystem::exists(*file, ec);
}

std::vector<std::string> GuideCacheFile::lines(std::string_view text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (!text.empty() && text.back() == '\n')
        out.emplace_back(); // an empty last field after the final line feed
    return out;
}

int GuideCacheFile::number(std::string_view line)
{
    size_t i = 0;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+'))
        negative = line[i++] == '-';
    long long value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = value * 10 + (line[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string GuideCacheFile::escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string GuideCacheFile::unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            out += text[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
