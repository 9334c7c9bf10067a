/*
 * Finds the "{{name}}" placeholders of a snippet script in one pass from left to right. Each name
 * is checked as soon as its closing delimiter is found, and the scan stops at the first bad one.
 * The validating function runs the same parser and keeps just the verdict, so both accept the same
 * scripts.
 */
#include "vorlinth_domain/snippet_placeholders.hpp"

#include <algorithm>

#include "vorlinth_domain/limits.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_domain {
namespace {

constexpr std::string_view kOpen = "{{";
constexpr std::string_view kClose = "}}";

bool is_placeholder_name(std::string_view name) {
    if (name.empty() || name.size() > limits::kPlaceholderNameMaxChars) return false;
    if (!is_ascii_letter(name[0]) && name[0] != '_') return false;
    return std::all_of(name.begin() + 1, name.end(), [](char c) { return is_ascii_alphanumeric(c) || c == '_'; });
}

}  // namespace

// Returns each name once, in order of first appearance: "{{b}} {{a}} {{b}}" gives "b", "a". Names
// are compared with their case, so "a" and "A" are two. A script without delimiters gives an empty
// list.
std::expected<std::vector<std::string>, ValidationError> parse_snippet_placeholders(std::string_view script) {
    std::vector<std::string> names;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t open = script.find(kOpen, pos);
        if (open == std::string_view::npos) {
            // A "}}" that no later "{{" could belong to.
            if (script.find(kClose, pos) != std::string_view::npos) {
                return std::unexpected(
                    ValidationError::invalid_snippet_variable("closing delimiter without an opening delimiter"));
            }
            return names;
        }
        const std::size_t name_start = open + kOpen.size();
        const std::size_t close = script.find(kClose, name_start);
        if (close == std::string_view::npos) {
            return std::unexpected(ValidationError::invalid_snippet_variable("unclosed placeholder"));
        }
        // Takes everything between the delimiters untrimmed, so "{{ a }}" fails on its blanks and
        // "{{a{{b}}" fails on the name "a{{b".
        const std::string_view name = script.substr(name_start, close - name_start);
        if (!is_placeholder_name(name)) {
            return std::unexpected(ValidationError::invalid_snippet_variable(std::string(name)));
        }
        if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
        // Resumes behind the closing delimiter, so that it is not met again as a stray one.
        pos = close + kClose.size();
    }
}

std::expected<void, ValidationError> validate_snippet_placeholders(std::string_view script) {
    auto parsed = parse_snippet_placeholders(script);
    if (!parsed) return std::unexpected(std::move(parsed).error());
    return {};
}

}  // namespace vorlinth_domain
