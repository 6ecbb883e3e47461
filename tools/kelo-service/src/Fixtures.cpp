/*
 * Reads a folder of fixture files into maps in memory and answers lookups from them.
 * Fixtures::load takes the XML folders first, then the line-based text files, and adds generated
 * line-ups to the same maps, so a lookup does not tell the two kinds apart. Malformed names and
 * lines end the load with a reason, while absent subfolders and text files count as empty. The
 * lookups return pointers into the maps, or null when there is no entry.
 */
#include "Fixtures.h"

#include "GeneratedGuide.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace kelosvc {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readFile(const fs::path& path) {
    // Binary mode keeps the file's bytes as they are, line ends included.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> readLines(const fs::path& path) {
    std::vector<std::string> lines;
    // A file that cannot be opened gives no lines and no error, which makes the text files
    // optional.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // Trailing carriage returns and spaces go before the empty-line test, so a line of spaces
        // is skipped too. Leading spaces stay, and a "#" after them does not mark a comment.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        if (!line.empty() && line.front() != '#') {
            lines.push_back(line);
        }
    }
    return lines;
}

// Every *.xml file of a folder by its name without the extension.
std::map<std::string, std::string> readFolder(const fs::path& dir) {
    std::map<std::string, std::string> files;
    // With the error code passed in, a missing folder yields an empty range instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".xml") {
            if (auto text = readFile(entry.path())) {
                files[entry.path().stem().string()] = std::move(*text);
            }
        }
    }
    return files;
}

std::optional<int> toInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12" gives 12, "12a" and "" give nothing.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<Fixtures> Fixtures::load(const fs::path& dir, std::string& error) {
    if (!fs::is_directory(dir)) {
        error = "no fixture folder " + dir.string();
        return std::nullopt;
    }
    Fixtures f;
    f.answers_ = readFolder(dir / "answers");
    f.lineups_ = readFolder(dir / "lineups");
    for (auto& [name, text] : readFolder(dir / "channels")) {
        const auto id = toInt(name);
        if (!id) {
            error = "channel fixture name is not a number: " + name;
            return std::nullopt;
        }
        f.channels_[*id] = std::move(text);
    }
    for (const auto& line : readLines(dir / "icons.txt")) {
        std::istringstream in(line);
        int id = 0;
        IconFixture icon;
        std::string colour;
        // The length is checked first because the parse below reads exactly six characters. A line
        // "3 2 ff8000" gives icon 3 version 2 and the colour 0xff8000.
        if (!(in >> id >> icon.version >> colour) || colour.size() != 6) {
            error = "bad icon line: " + line;
            return std::nullopt;
        }
        const auto [end, ec] = std::from_chars(colour.data(), colour.data() + 6, icon.rgb, 16);
        if (ec != std::errc() || end != colour.data() + 6) {
            error = "bad icon colour: " + line;
            return std::nullopt;
        }
        f.icons_[id] = icon;
    }
    for (const auto& line : readLines(dir / "generated.txt")) {
        std::istringstream in(line);
        GeneratedLineup lineup;
        // The name comes last since it may hold spaces: the rest of the line is taken, without the
        // blanks before it.
        if (!(in >> lineup.folderId >> lineup.channels >> lineup.firstId >> lineup.firstNumber >> lineup.seed) ||
            lineup.channels < 0 || !std::getline(in >> std::ws, lineup.name)) {
            error = "bad generated line-up line: " + line;
            return std::nullopt;
        }
        // Generated texts are stored after the files were read, so they replace a checked-in
        // line-up or channel with the same key.
        f.lineups_["mobile-" + std::to_string(lineup.folderId)] = lineup.lineupText();
        for (auto& [id, text] : lineup.channelTexts()) {
            f.channels_[id] = std::move(text);
        }
    }
    for (auto& name : readLines(dir / "packages.txt")) {
        f.packages_.insert(std::move(name));
    }
    f.subscriptions_ = readLines(dir / "subscriptions.txt");
    return f;
}

const std::string* Fixtures::answer(const std::string& kind) const {
    const auto it = answers_.find(kind);
    return it != answers_.end() ? &it->second : nullptr;
}

const std::string* Fixtures::lineup(const std::string& guideType, int folderId) const {
    // The key has the form of the file's name without extension: guide type "mobile" and folder 10
    // look up "mobile-10".
    const auto it = lineups_.find(guideType + "-" + std::to_string(folderId));
    return it != lineups_.end() ? &it->second : nullptr;
}

const std::string* Fixtures::channel(int id) const {
    const auto it = channels_.find(id);
    return it != channels_.end() ? &it->second : nullptr;
}

const IconFixture* Fixtures::icon(int id) const {
    const auto it = icons_.find(id);
    return it != icons_.end() ? &it->second : nullptr;
}

} // namespace kelosvc
