/*
 * Builds one XML text by appending to a single string, with every varying value worked out from
 * the loop counters, so equal arguments give identical bytes. A first pass over the channels
 * writes the line-up in folders, a second writes their details and programmes. Both passes take
 * the channel id as the counter plus one, which ties a detail to its channel.
 */
#include "LargeResponse.h"

std::string largeResponse(int channels, int programmesPerChannel)
{
    const long dayStart = 1700000000;
    // programmesPerChannel must not be zero. 48 gives slots of 1800 seconds; 7 gives 12342, so the
    // programmes end 6 seconds short of the day.
    const int slot = 86400 / programmesPerChannel;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kelotalkResponse xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                      "  <sessionData>ctx=42&amp;t=1700000000</sessionData>\n";
    out += "  <response>\n    <lineupResponse id=\"1\" name=\"Guide\" serverTime=\"1700000000\" modified=\"true\">\n";
    const int perFolder = 50;
    for (int c = 0; c < channels; ++c) {
        if (c % perFolder == 0) {
            out += "      <folder xsi:type=\"lineupFolderType\" id=\"" + std::to_string(1000 + c / perFolder) +
                   "\" name=\"Folder " + std::to_string(c / perFolder) + "\">\n";
        }
        const std::string id = std::to_string(c + 1);
        out += "        <channel id=\"" + id + "\" number=\"" + std::to_string(100 + c) + "\" name=\"Channel " + id +
               " &amp; Friends\" iconId=\"" + std::to_string(5000 + c) + "\" hasProgramData=\"true\"" +
               (c % 7 == 0 ? " premium=\"true\"" : "") + "/>\n";
        // A folder closes after its fiftieth channel or the last of all: 120 channels close at c =
        // 49, 99 and 119.
        if (c % perFolder == perFolder - 1 || c == channels - 1) {
            out += "      </folder>\n";
        }
    }
    out += "    </lineupResponse>\n  </response>\n  <response>\n    <lineupDetailResponse>\n";
    for (int c = 0; c < channels; ++c) {
        const std::string id = std::to_string(c + 1);
        out += "      <lineupDetail id=\"" + id + "\" name=\"Channel " + id + "\" description=\"All about &quot;" + id +
               "&quot;\">\n        <contentUrl bitRate=\"128\" url=\"rtsp://media.example/live/" + id +
               "?a=1&amp;b=2\" lifetime=\"3600\"/>\n";
        for (int p = 0; p < programmesPerChannel; ++p) {
            // With 48 programmes the last, p = 47, starts at 1700000000 + 47 * 1800 = 1700084600.
            out += "        <program>\n          <name>Programme " + std::to_string(p) + " on " + id +
                   "</name>\n          <description>An episode &amp; a story of the day, number " + std::to_string(p) +
                   ".</description>\n          <startTime>" + std::to_string(dayStart + static_cast<long>(p) * slot) +
                   "</startTime>\n          <duration>" + std::to_string(slot) + "</duration>\n        </program>\n";
        }
        out += "      </lineupDetail>\n";
    }
    out += "    </lineupDetailResponse>\n  </response>\n</kelotalkResponse>\n";
    return out;
}
