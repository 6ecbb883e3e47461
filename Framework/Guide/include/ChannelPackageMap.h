#pragma once

#include <string>

// A channel package delivered with a line-up.
struct ChannelPackageMap {
    std::string packageName;   // the service's package name
    std::string displayName;
    std::string description;
    std::string idList;        // the package's channel ids, decimal, separated by ","
    int previewChannelId = -1;

    // Whether the channel id is one whole item of idList.
    bool holds(int channelId) const;
};
