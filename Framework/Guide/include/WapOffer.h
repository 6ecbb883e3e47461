#pragma once

#include "Offer.h"

// An offer to open a web address.
class WapOffer : public Offer {
public:
    std::string confirmText;
    OfferInput input;
    OfferText address;
};
