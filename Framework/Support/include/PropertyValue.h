#pragma once

#include <string>

// Where a setting's value came from.
enum PropertyFlags : int {
    PROPERTY_FIXED = 0,          // computed at start (the phone number); nothing replaces it
    PROPERTY_STORED = 1,         // read from the application's key, or made by setProperty
    PROPERTY_OVERRIDE = 2,       // replaced a built-in default from the override key
    PROPERTY_BUILT_IN = 0x10000, // built-in default; the override key may replace it
};

// One setting's text and its origin.
struct PropertyValue {
    std::string value;
    int flags = PROPERTY_STORED;
};
