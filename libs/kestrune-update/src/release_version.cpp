#include <charconv>

#include "kestrune_update/release.hpp"
#include "vorlinth_domain/text.hpp"

namespace kestrune_update {

std::string ReleaseVersion::to_string() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

std::optional<ReleaseVersion> parse_release_version(std::string_view text) {
    text = vorlinth_domain::trim_ws(text);
    if (text.starts_with('v')) text.remove_prefix(1);
    text = text.substr(0, text.find('+'));
    if (text.find('-') != std::string_view::npos) return std::nullopt;
    std::uint64_t parts[3] = {0, 0, 0};
    std::size_t count = 0;
    for (;;) {
        const std::size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        if (count == 3 || part.empty()) return std::nullopt;
        for (char c : part)
            if (c < '0' || c > '9') return std::nullopt;
        const auto parsed = std::from_chars(part.data(), part.data() + part.size(), parts[count]);
        if (parsed.ec != std::errc{}) return std::nullopt;  // beyond 64 bits
        ++count;
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    if (count < 2) return std::nullopt;
    return ReleaseVersion{parts[0], parts[1], parts[2]};
}

}  // namespace kestrune_update
