#pragma once

#include "Offer.h"

// An offer to send a short message.
class SmsOffer : public Offer {
public:
    std::string shortCode;
    std::string confirmText;
    OfferInput input;
    OfferText body;
};
