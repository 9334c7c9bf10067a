/*
 * Finds a tag by name, ignoring the case of ASCII letters.
 */
#include "vorlinth_app_widgets/tag_lookup.hpp"

#include <algorithm>

namespace vorlinth_app_widgets {
namespace {

char fold_ascii_capital(char c) {
    // Bytes outside A to Z pass unchanged, so "PROD" matches "prod", but accented letters must
    // match exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_name_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return fold_ascii_capital(x) == fold_ascii_capital(y); });
}

}  // namespace

// Takes the list by value so that the match can be moved out of it. The first match in list order
// wins; nullopt means that no name fits.
std::optional<vorlinth_domain::Tag> find_tag_by_name(std::vector<vorlinth_domain::Tag> tags, std::string_view wanted) {
    for (auto& tag : tags)
        if (same_name_ignoring_ascii_case(tag.name, wanted)) return std::move(tag);
    return std::nullopt;
}

}  // namespace vorlinth_app_widgets
