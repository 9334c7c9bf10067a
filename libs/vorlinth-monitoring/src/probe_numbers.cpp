/*
 * Reads numbers and words from probe output. The number readers take a whole field or nothing, so
 * a damaged field becomes an absent value instead of a partial one.
 */
#include "vorlinth_monitoring/probe_numbers.hpp"

#include <charconv>
#include <cmath>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_monitoring {

// Takes digits after at most one plus sign: "+12" is 12, while "", "+", "-5" and "12a" are
// refused. A number beyond 64 bits, such as 18446744073709551616, is refused by from_chars and not
// cut down.
std::optional<std::uint64_t> probe_unsigned(std::string_view field) {
    if (field.starts_with('+')) field.remove_prefix(1);
    if (field.empty()) return std::nullopt;
    for (char c : field)
        if (!vorlinth_domain::is_ascii_digit(c)) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc{} || end != field.data() + field.size()) return std::nullopt;
    return value;
}

std::optional<double> probe_float(std::string_view field) {
    // from_chars takes no plus sign; a second sign after it stays refused.
    if (field.starts_with('+')) {
        field.remove_prefix(1);
        if (field.starts_with('-') || field.starts_with('+')) return std::nullopt;
    }
    if (field.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc{} || end != field.data() + field.size()) return std::nullopt;
    // from_chars also accepts "inf" and "nan", which must not reach the calculations.
    if (!std::isfinite(value) || value < 0) return std::nullopt;
    // Negative zero passes the test above and is returned as plain 0.
    return value == 0 ? 0.0 : value;
}

// The word is a view into the text being read, and rest_ shrinks past it with each call. Once only
// white space remains, this call and later ones return nothing.
std::optional<std::string_view> ProbeFields::next() {
    // Skips white space, then takes everything up to the next white space.
    auto white_at = [this](std::size_t at) -> std::size_t {
        const unsigned char byte = static_cast<unsigned char>(rest_[at]);
        if (byte < 0x80) return (byte == ' ' || (byte >= '\t' && byte <= '\r')) ? 1 : 0;
        const auto step = vorlinth_domain::next_utf8(rest_, at);
        return step.valid && vorlinth_domain::is_white_space(step.scalar) ? step.length : 0;
    };
    std::size_t start = 0;
    while (start < rest_.size()) {
        const std::size_t white = white_at(start);
        if (white == 0) break;
        start += white;
    }
    if (start == rest_.size()) {
        rest_ = {};
        return std::nullopt;
    }
    std::size_t end = start;
    // Advances by whole characters, so that white_at does not start in the middle of a multi-byte
    // one.
    while (end < rest_.size() && white_at(end) == 0) {
        const unsigned char byte = static_cast<unsigned char>(rest_[end]);
        end += byte < 0x80 ? 1 : vorlinth_domain::next_utf8(rest_, end).length;
    }
    const std::string_view word = rest_.substr(start, end - start);
    rest_.remove_prefix(end);
    return word;
}

}  // namespace vorlinth_monitoring
