#pragma once

#include "Offer.h"

// An offer to tune another channel.
class ChannelOffer : public Offer {
public:
    std::string channelPath;
    int channelId = 0;
};
