#include "ChannelPackageMap.h"

#include <string_view>

bool ChannelPackageMap::holds(int channelId) const
{
    const std::string wanted = std::to_string(channelId);
    std::string_view list = idList;
    while (true) {
        size_t comma = list.find(',');
        if (list.substr(0, comma) == wanted)
            return true;
        if (comma == std::string_view::npos)
            return false;
        list.remove_prefix(comma + 1);
    }
}
