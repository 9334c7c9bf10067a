/*
 * Checks and normalises text fields. A text is taken by value, trimmed in place, tested, and
 * handed back in its trimmed form, or a ValidationError comes back instead. The stricter rules
 * build on the plainer ones, and the first failed test decides which error is reported. Callers
 * must go on with the returned text, since the trimming happens on the rule's own copy.
 */
#include "vorlinth_domain/field_rules.hpp"

#include <utility>

#include "validation/trim.hpp"
#include "vorlinth_domain/limits.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_domain {

using Kind = ValidationError::Kind;
using detail::trim_in_place;

namespace {

// The padding sign "=" is left out, so a padded digest does not pass.
bool is_base64_char(char c) {
    return is_ascii_alphanumeric(c) || c == '+' || c == '/';
}

}  // namespace

// Trimming comes first, so a text of nothing but white space is reported as empty. The label ends
// up in the error and names the field in its message.
std::expected<std::string, ValidationError> require_non_empty(std::string text, std::string_view label) {
    trim_in_place(text);
    if (text.empty()) return std::unexpected(ValidationError::empty(label));
    if (!is_valid_utf8(text)) return std::unexpected(ValidationError::invalid_utf8(label));
    return text;
}

// The length limit counts characters of the trimmed name, not bytes, and blanks around a name do
// not use it up.
std::expected<std::string, ValidationError> validate_tag_name(std::string text) {
    trim_in_place(text);
    const std::size_t chars = char_count(text);
    if (chars < 1 || chars > limits::kTagNameMaxChars) return std::unexpected(ValidationError(Kind::InvalidTagName));
    if (has_control(text) || !is_valid_utf8(text)) return std::unexpected(ValidationError(Kind::InvalidTagName));
    return text;
}

// The count is tested before repeats are dropped, so a list over the limit fails even if it holds
// one name many times over. One bad name fails the whole list.
std::expected<std::vector<std::string>, ValidationError> normalize_tag_names(std::vector<std::string> names) {
    if (names.size() > limits::kMaxTagsPerEntity) return std::unexpected(ValidationError(Kind::TooManyTags));
    std::vector<std::string> kept;
    kept.reserve(names.size());
    for (auto& name : names) {
        auto checked = validate_tag_name(std::move(name));
        if (!checked) return std::unexpected(std::move(checked).error());
        bool repeat = false;
        // Names that differ just in ASCII case are repeats, and the first spelling wins: "Prod",
        // "prod", "db" gives "Prod", "db".
        for (const auto& earlier : kept) {
            if (ascii_iequal(earlier, *checked)) {
                repeat = true;
                break;
            }
        }
        if (!repeat) kept.push_back(std::move(*checked));
    }
    return kept;
}

// An empty or badly encoded text keeps the labelled error from require_non_empty; a text too long
// or with a control character gets the general identity error.
std::expected<std::string, ValidationError> validate_identity_field(std::string text, std::string_view label) {
    auto checked = require_non_empty(std::move(text), label);
    if (!checked) return checked;
    if (char_count(*checked) > limits::kIdentityFieldMaxChars || has_control(*checked)) {
        return std::unexpected(ValidationError(Kind::InvalidIdentityProfile));
    }
    return checked;
}

// A missing username is fine, but one that is present and blank is an error.
std::expected<std::optional<std::string>, ValidationError> validate_identity_username(
    std::optional<std::string> username) {
    if (!username) return std::optional<std::string>();
    auto checked = validate_identity_field(std::move(*username), labels::kIdentityUsername);
    if (!checked) return std::unexpected(std::move(checked).error());
    return std::optional<std::string>(std::move(*checked));
}

// Here a blank text counts as missing and gives an empty optional, not an error.
std::expected<std::optional<std::string>, ValidationError> normalize_agent_fingerprint(
    std::optional<std::string> fingerprint) {
    if (!fingerprint) return std::optional<std::string>();
    std::string text = std::move(*fingerprint);
    trim_in_place(text);
    if (text.empty()) return std::optional<std::string>();

    constexpr std::string_view kPrefix = "SHA256:";
    // Ties the two limits together: if one changes without the other, the build stops.
    static_assert(kPrefix.size() + limits::kAgentFingerprintDigestChars == limits::kAgentFingerprintBytes);
    bool valid = text.size() == limits::kAgentFingerprintBytes && text.starts_with(kPrefix);
    // Starts behind the prefix, at index 7, because its ":" is no base64 character.
    for (std::size_t i = kPrefix.size(); valid && i < text.size(); ++i)
        valid = is_base64_char(text[i]);
    if (!valid) return std::unexpected(ValidationError(Kind::InvalidAgentFingerprint));
    return std::optional<std::string>(std::move(text));
}

bool has_non_alphanumeric_char(std::string_view text) {
    for (char c : text) {
        if (!is_ascii_alphanumeric(c)) return true;
    }
    return false;
}

// Turns "\r\n" and a lone "\r" into "\n" within the same buffer. Each turn writes one character
// and reads one or two, so out never passes in: "a\r\nb\rc" shrinks from 6 characters to the 5 of
// "a\nb\nc".
std::string normalize_line_endings(std::string text) {
    std::size_t out = 0;
    for (std::size_t in = 0; in < text.size(); ++in) {
        if (text[in] == '\r') {
            if (in + 1 < text.size() && text[in + 1] == '\n') ++in;
            text[out++] = '\n';
        } else {
            text[out++] = text[in];
        }
    }
    text.resize(out);
    return text;
}

// Blankness is judged on the trimmed port name, but its length and control characters on the name
// as given. The bounds for speed and timeout are inclusive.
bool validate_serial_settings(std::string_view port_name, std::uint32_t baud_rate, std::uint64_t open_timeout_ms) {
    if (trim_ws(port_name).empty()) return false;
    if (port_name.size() > limits::kSerialPortNameMaxBytes) return false;
    if (has_control(port_name)) return false;
    if (baud_rate < 1 || baud_rate > limits::kSerialBaudMax) return false;
    return open_timeout_ms >= limits::kSerialOpenTimeoutMinMs && open_timeout_ms <= limits::kSerialOpenTimeoutMaxMs;
}

}  // namespace vorlinth_domain
