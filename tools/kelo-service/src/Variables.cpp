/*
 * Replaces each ${name} in a text by its value, trying the texts first and then the numbers, where
 * an offset may follow the name.
 */
#include "Variables.h"

#include <charconv>

namespace kelosvc {

bool Variables::lookup(std::string_view name, std::string& out) const {
    if (const auto it = texts_.find(name); it != texts_.end()) {
        out = it->second;
        return true;
    }
    const auto sign = name.find_first_of("+-");
    const auto it = numbers_.find(name.substr(0, sign));
    if (it == numbers_.end()) {
        return false;
    }
    // With start at 1000, start+3600 splits into start and 3600 and gives 4600. An offset that is
    // empty, too large or followed by other characters fails, and expand then leaves the whole
    // placeholder as written.
    int64_t offset = 0;
    if (sign != std::string_view::npos) {
        const auto digits = name.substr(sign + 1);
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), offset);
        if (ec != std::errc() || end != digits.data() + digits.size()) {
            return false;
        }
        if (name[sign] == '-') {
            offset = -offset;
        }
    }
    out = std::to_string(it->second + offset);
    return true;
}

std::string Variables::expand(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto open = text.find("${");
        const auto close = open == std::string_view::npos ? open : text.find('}', open);
        // Without a closing brace there is nothing left to replace, so the rest is copied
        // unchanged.
        if (close == std::string_view::npos) {
            out += text;
            break;
        }
        out += text.substr(0, open);
        std::string value;
        if (lookup(text.substr(open + 2, close - open - 2), value)) {
            out += value;
        } else {
            out += text.substr(open, close - open + 1);
        }
        // Goes on behind the closing brace, so a value that itself contains ${ is not expanded
        // again.
        text.remove_prefix(close + 1);
    }
    return out;
}

} // namespace kelosvc
