/*
 * Builds the XML texts of a made-up line-up: the channel list, and for each channel a day of
 * programmes drawn from a seeded generator. Both texts derive ids and names from the channel's
 * index in the same way, so a list row and its detail agree. Times and the stream address stay in
 * the output as ${...} placeholders.
 */
#include "GeneratedGuide.h"

#include <array>

namespace kelosvc {

namespace {

// A small linear congruential generator: the fixtures must not change with the library.
class Sequence {
public:
    explicit Sequence(uint32_t seed) : state_(seed) {}
    uint32_t next(uint32_t bound) {
        // The state wraps at 32 bits, which unsigned arithmetic defines. The lowest 8 bits are not
        // used because they repeat in short cycles in such a generator. bound must not be 0.
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % bound;
    }

private:
    uint32_t state_;
};

constexpr std::array<const char*, 12> kFirst = {"Morning", "Late",  "World", "City",  "Wild",   "Family",
                                                "Global",  "Prime", "Night", "Sunday", "Urban", "Open"};
constexpr std::array<const char*, 12> kSecond = {"News",   "Kitchen", "Report", "Stories", "Sport", "Quiz",
                                                 "Talk",   "Cinema",  "Music",  "Science", "Garden", "Travel"};
// In seconds. 1800 stands twice, so half-hour programmes take two of the four places.
constexpr std::array<int, 4> kLengths = {1800, 1800, 3600, 5400};
constexpr int kDay = 86400;

std::string channelName(int index) { return "Channel " + std::to_string(index + 1); }

} // namespace

std::string GeneratedLineup::lineupText() const {
    std::string text = "<lineupResponse id=\"" + std::to_string(folderId) + "\" name=\"" + name +
                       "\" serverTime=\"${now}\">\n";
    for (int i = 0; i < channels; ++i) {
        // Icon ids go round from 1 to 7: the 7th channel has 7, the 8th has 1 again.
        text += "  <channel id=\"" + std::to_string(firstId + i) + "\" number=\"" + std::to_string(firstNumber + i) +
                "\" name=\"" + channelName(i) + "\" iconId=\"" + std::to_string(1 + i % 7) +
                "\" hasProgramData=\"true\"/>\n";
    }
    return text + "</lineupResponse>\n";
}

std::map<int, std::string> GeneratedLineup::channelTexts() const {
    std::map<int, std::string> texts;
    // One sequence runs on through all channels, so an added draw changes the programmes that
    // follow.
    Sequence sequence(seed);
    for (int i = 0; i < channels; ++i) {
        const int id = firstId + i;
        std::string text = "<lineupDetail id=\"" + std::to_string(id) + "\" name=\"" + channelName(i) +
                           "\" description=\"Generated channel " + std::to_string(i + 1) + ".\">\n";
        // One live channel of the service's stands for all of them.
        text += "  <contentUrl url=\"${live}/live/generated\" bitRate=\"128000\" lifetime=\"3600\"/>\n";
        // The last programme may run past the day: one starting at 84600 with 5400 seconds ends at
        // 90000.
        for (int at = 0; at < kDay;) {
            const int length = kLengths[sequence.next(kLengths.size())];
            const std::string title =
                std::string(kFirst[sequence.next(kFirst.size())]) + " " + kSecond[sequence.next(kSecond.size())];
            text += "  <program><name>" + title + "</name><description>" + title + " on " + channelName(i) +
                    ".</description><startTime>${start+" + std::to_string(at) + "}</startTime><duration>" +
                    std::to_string(length) + "</duration></program>\n";
            at += length;
        }
        texts[id] = text + "</lineupDetail>\n";
    }
    return texts;
}

} // namespace kelosvc
