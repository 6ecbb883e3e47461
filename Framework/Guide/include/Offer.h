#pragma once

#include <string>
#include <vector>

// The common part of an interactive offer.
class Offer {
public:
    virtual ~Offer() = default;

    int offerId = 0;
    std::string label;
};

// The input an offer asks of the user.
struct OfferInput {
    std::string name;
    std::string label;
    std::string format;
    int digits = 0;
};

// A text built from content texts and named references.
struct OfferText {
    std::vector<std::string> contents;
    std::vector<std::string> references;
};
