#include "vorlinth_sessions/serial_baud.hpp"

#include <charconv>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_sessions {

std::optional<std::uint32_t> parse_baud_text(std::string_view text) {
    text = vorlinth_domain::trim_ws(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    // from_chars would take a "-" itself; only digits may remain.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value == 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace vorlinth_sessions
