#include <charconv>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_serial/serial_port_list.hpp"

namespace vorlinth_serial {

namespace {
constexpr std::size_t kTextMaxBytes = 128;
}

std::optional<std::string> serial_device_text(std::string_view raw) {
    const std::string text = vorlinth_domain::lossy_utf8(raw);
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        const auto step = vorlinth_domain::next_utf8(text, at);
        if (!vorlinth_domain::is_control(step.scalar)) {
            if (kept.size() + step.length > kTextMaxBytes) break;
            kept.append(text, at, step.length);
        }
        at += step.length;
    }
    const auto trimmed = vorlinth_domain::trim_ws(kept);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

std::optional<std::uint16_t> parse_usb_id(std::string_view raw) {
    const auto digits = vorlinth_domain::trim_ws(raw);
    std::uint16_t id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id, 16);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return id;
}

}  // namespace vorlinth_serial
