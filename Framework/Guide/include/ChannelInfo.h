#pragma once

#include <string>

class Image;

// A channel as the streaming and premium screens read it: the playing channel, the channel
// offered for purchase, or a package's preview channel.
struct ChannelInfo {
    std::string name;
    std::string description;
    std::string url;          // stream URL
    Image* icon = nullptr;    // from the image manager; not owned; null when none
    int number = -1;          // -1 none
    bool fAudioOnly = false;
    bool fVod = false;        // a clip played as its URL stands
    int channelId = -1;
    int lineupId = -1;        // the line-up that holds the channel
    int lineupSize = -1;
    bool fChapterized = false; // the folder leading to the channel's line-up holds chapterized content
};
