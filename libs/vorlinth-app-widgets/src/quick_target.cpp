#include "vorlinth_app_widgets/quick_target.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace vorlinth_app_widgets {

namespace {

// Offsets of the first and one past the last character that is not Unicode
// white space (including U+3000 and the no-break spaces); equal when the text
// is blank. Bytes that do not decode count as text.
struct QuickTargetSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool blank_inside = false;
};

QuickTargetSpan quick_target_span(std::string_view text) {
    QuickTargetSpan span;
    bool seen_text = false;
    bool blank_since_text = false;
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t at = 0;
    while (at < length) {
        const std::int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(text.data(), at, length, c);
        const bool blank = c >= 0 && u_isUWhiteSpace(c);
        if (blank) {
            if (seen_text) blank_since_text = true;
            continue;
        }
        if (!seen_text) span.begin = static_cast<std::size_t>(start);
        if (blank_since_text) span.blank_inside = true;
        seen_text = true;
        blank_since_text = false;
        span.end = static_cast<std::size_t>(at);
    }
    return span;
}

std::optional<std::uint16_t> quick_target_port(std::string_view digits) {
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value > 65535) return std::nullopt;
    }
    if (value == 0) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<QuickTarget> parse_quick_target(std::string_view text) {
    const QuickTargetSpan span = quick_target_span(text);
    if (span.end <= span.begin || span.blank_inside) return std::nullopt;
    std::string_view rest = text.substr(span.begin, span.end - span.begin);

    QuickTarget target;
    if (const auto at = rest.find('@'); at != std::string_view::npos) {
        if (at == 0) return std::nullopt;
        target.user = std::string(rest.substr(0, at));
        rest.remove_prefix(at + 1);
    }
    // "[address]" or "[address]:port": the brackets set an IPv6 address
    // apart from its port, as in a URL.
    if (rest.starts_with('[')) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos || close == 1) return std::nullopt;
        const std::string_view after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            const auto port = quick_target_port(after.substr(1));
            if (!port) return std::nullopt;
            target.port = *port;
        }
        target.host = std::string(rest.substr(1, close - 1));
        return target;
    }
    const auto colon = rest.rfind(':');
    if (colon != std::string_view::npos && rest.substr(0, colon).find(':') == std::string_view::npos) {
        const auto port = quick_target_port(rest.substr(colon + 1));
        if (!port) return std::nullopt;
        target.port = *port;
        rest = rest.substr(0, colon);
    }
    if (rest.empty()) return std::nullopt;
    target.host = std::string(rest);
    return target;
}

}  // namespace vorlinth_app_widgets
