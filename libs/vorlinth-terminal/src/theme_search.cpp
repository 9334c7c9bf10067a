/*
 * Finds catalogue themes for typed text. The text is trimmed, lowercased and respelled once, then
 * each theme is tested against those forms; the result holds pointers to the catalogue's entries,
 * in its order, and an empty query returns them all.
 */
#include "vorlinth_domain/text.hpp"
#include "vorlinth_terminal/theme_search.hpp"

namespace vorlinth_terminal {
namespace {

std::string spaces_as_hyphens(std::string text) {
    for (char& c : text)
        if (c == ' ') c = '-';
    return text;
}

std::string without_white_space(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto step = vorlinth_domain::next_utf8(text, i);
        // Bytes that are not valid UTF-8 are kept as they are.
        if (!step.valid || !vorlinth_domain::is_white_space(step.scalar)) out.append(text.substr(i, step.length));
        i += step.length;
    }
    return out;
}

}  // namespace

ThemeQuery theme_query(std::string_view text) {
    ThemeQuery query;
    query.lower = vorlinth_domain::unicode_lower(vorlinth_domain::trim_ws(text));
    // " My Theme " gives lower "my theme", dashed "my-theme" and compact "mytheme".
    query.dashed = spaces_as_hyphens(query.lower);
    query.compact = without_white_space(query.lower);
    return query;
}

bool theme_entry_matches(const TerminalTheme& theme, const ThemeQuery& query) {
    // Only the name is lowercased here; ids and sources are compared as stored, against a
    // lowercase query.
    return query.lower.empty() || vorlinth_domain::unicode_lower(theme.name).find(query.lower) != std::string::npos ||
           theme.id.find(query.dashed) != std::string::npos || theme.source.find(query.compact) != std::string::npos;
}

std::vector<const TerminalTheme*> find_terminal_themes(std::string_view query) {
    const ThemeQuery forms = theme_query(query);
    std::vector<const TerminalTheme*> found;
    for (const auto& theme : terminal_theme_catalogue())
        if (theme_entry_matches(theme, forms)) found.push_back(&theme);
    return found;
}

}  // namespace vorlinth_terminal
