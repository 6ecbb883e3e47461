#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelosvc {

// A small channel icon as PNG bytes: a field of the colour with a darker frame and a light bar
// whose position follows the id, so icons of one colour still tell apart.
[[nodiscard]] std::string paintIcon(int id, uint32_t rgb);

// Standard base64 with "=" padding and no line breaks.
[[nodiscard]] std::string base64(std::string_view bytes);

} // namespace kelosvc
