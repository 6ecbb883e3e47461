#pragma once

#include <string>

// One package the user is subscribed to. It owns copies of its three texts.
struct SubscriptionItem {
    // Note the order: package name first, then display name and description.
    SubscriptionItem(std::string packageName, std::string displayName, std::string description)
        : displayName(std::move(displayName)), packageName(std::move(packageName)), description(std::move(description))
    {
    }

    std::string displayName; // as shown to the user
    std::string packageName; // the service's name of the package
    std::string description;
};
