#pragma once

#include "Offer.h"

// An offer to open a guide folder.
class GuideOffer : public Offer {
public:
    std::string folderPath;
};
