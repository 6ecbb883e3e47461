#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kelosvc {

struct IconFixture {
    int version = 1;
    uint32_t rgb = 0; // 0xRRGGBB
};

// One fixture set, read from its folder at start:
//   answers/<kind>.xml          the answer element for requests "<kind>Request"
//   lineups/<type>-<folder>.xml the lineupResponse of a guide type and folder id
//   channels/<id>.xml           the lineupDetail of a channel (programmes, stream address)
//   icons.txt                   "id version RRGGBB" per line; pictures are painted at start
//   generated.txt               "folderId channels firstId firstNumber seed name" per line: a
//                               large line-up and a day of programmes per channel, made at start
//   packages.txt                package names that can be bought, one per line
//   subscriptions.txt           packages subscribed at start, one per line
// Lines starting with "#" and empty lines in the .txt files are skipped.
class Fixtures {
public:
    // The set in dir, or nothing with the reason in error.
    [[nodiscard]] static std::optional<Fixtures> load(const std::filesystem::path& dir,
                                                      std::string& error);

    [[nodiscard]] const std::string* answer(const std::string& kind) const;
    [[nodiscard]] const std::string* lineup(const std::string& guideType, int folderId) const;
    [[nodiscard]] const std::string* channel(int id) const;
    // Every channel's lineupDetail text, by id.
    [[nodiscard]] const std::map<int, std::string>& channels() const { return channels_; }
    [[nodiscard]] const IconFixture* icon(int id) const;
    [[nodiscard]] const std::set<std::string>& packages() const { return packages_; }
    [[nodiscard]] const std::vector<std::string>& subscriptions() const { return subscriptions_; }

private:
    std::map<std::string, std::string> answers_;
    std::map<std::string, std::string> lineups_;
    std::map<int, std::string> channels_;
    std::map<int, IconFixture> icons_;
    std::set<std::string> packages_;
    std::vector<std::string> subscriptions_;
};

} // namespace kelosvc
