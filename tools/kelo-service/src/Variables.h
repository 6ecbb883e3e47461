#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kelosvc {

// The values that fixture texts name as ${name}; a number may carry an offset, ${start+3600}.
// A name that is not set stays as it is written.
class Variables {
public:
    void set(const std::string& name, std::string value) { texts_[name] = std::move(value); }
    void setNumber(const std::string& name, int64_t value) { numbers_[name] = value; }

    [[nodiscard]] std::string expand(std::string_view text) const;
    // The text set under name; empty when none is.
    [[nodiscard]] std::string text(const std::string& name) const {
        const auto it = texts_.find(name);
        return it != texts_.end() ? it->second : std::string();
    }

private:
    [[nodiscard]] bool lookup(std::string_view name, std::string& out) const;

    std::map<std::string, std::string, std::less<>> texts_;
    std::map<std::string, int64_t, std::less<>> numbers_;
};

} // namespace kelosvc
