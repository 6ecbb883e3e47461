#pragma once

#include <cstddef>

#include "ResourceModule.h"

// The PNG resources drawn at build time by the skin-art tool.
extern const ResourceEntry kSkinResources[];
extern const size_t kSkinResourceCount;
