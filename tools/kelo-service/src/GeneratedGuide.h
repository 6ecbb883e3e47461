#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace kelosvc {

// A large line-up made from a seed instead of checked-in files: one folder of `channels`
// channels with ids from firstId, numbers from firstNumber, and a day of programmes for each
// (counted from ${start}), all playing the one live channel "generated". The same seed gives the
// same texts.
struct GeneratedLineup {
    int folderId = 0;
    int channels = 0;
    int firstId = 0;
    int firstNumber = 1;
    uint32_t seed = 1;
    std::string name;

    // The lineupResponse of the folder.
    [[nodiscard]] std::string lineupText() const;
    // The lineupDetail of every channel, by id.
    [[nodiscard]] std::map<int, std::string> channelTexts() const;
};

} // namespace kelosvc
