// The catalogue's lookups and the matches of the catalogue view and the
// rail's own snippets.
#include "vorlinth_desktop/library/builtin_snippets.hpp"

#include "vorlinth_app_widgets/text_search.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

// Maps an id prefix to an index into kBuiltinSnippetFamilyLabels, so both must keep the same
// order: rhel-packages gives 1, linux-cpu gives nothing.
std::optional<unsigned> builtin_snippet_family_of(std::string_view id) {
    static constexpr std::array<std::string_view, 5> prefixes{"debian-", "rhel-", "arch-", "alpine-", "suse-"};
    for (unsigned family = 0; family < prefixes.size(); ++family)
        if (id.starts_with(prefixes[family])) return family;
    return std::nullopt;
}

std::optional<unsigned> builtin_snippet_family(const BuiltinSnippet& snippet) {
    return builtin_snippet_family_of(snippet.id);
}

// Prefers the family label and falls back to the OS label for ids without a family prefix.
std::string_view builtin_snippet_label(const BuiltinSnippet& snippet) {
    if (const auto family = builtin_snippet_family(snippet)) return kBuiltinSnippetFamilyLabels[*family];
    return snippet.os;
}

// An entry must pass the kind, OS, family and text tests; 0 in a filter means no restriction.
bool builtin_snippet_matches(const BuiltinSnippetEntry& entry, const SnippetFilters& filters, std::string_view query) {
    const BuiltinSnippet& snippet = *entry.snippet;
    if (filters.kind != 0 && filters.kind != entry.kind) return false;
    const auto family = builtin_snippet_family(snippet);
    if (filters.os != 0) {
        // The clamp keeps an oversized filter value within the labels: 7 is read as 3.
        if (snippet.os != kBuiltinSnippetOsLabels[std::min(filters.os, 3u)]) return false;
        // Entries for every distribution pass whatever family is chosen.
        if (filters.os == 1 && filters.family != 0 && family && filters.family != *family + 1) return false;
    }
    // Joins the searchable fields with spaces so that adjacent words do not fuse. Titles and
    // descriptions are searched in the current UI language.
    std::string text(snippet.os);
    text += ' ';
    if (family) text += kBuiltinSnippetFamilyLabels[*family];
    text += ' ';
    text += vorlinth_i18n::translate_current(snippet.title);
    text += ' ';
    text += vorlinth_i18n::translate_current(builtin_snippet_description(snippet));
    text += ' ';
    text += snippet.command;
    return vorlinth_app_widgets::lower_contains(text, query);
}

// Keeps catalogue order and copies only the entries, whose pointers still refer to the static
// lists.
std::vector<BuiltinSnippetEntry> builtin_snippets_shown(const SnippetFilters& filters, std::string_view query) {
    std::vector<BuiltinSnippetEntry> shown;
    for (const auto& entry : builtin_snippet_entries())
        if (builtin_snippet_matches(entry, filters, query)) shown.push_back(entry);
    return shown;
}

// Searches the user's own wording, so nothing is translated here.
bool user_snippet_matches(const vorlinth_domain::Snippet& snippet, std::string_view query) {
    std::string text = snippet.name;
    text += ' ';
    text += snippet.description;
    text += ' ';
    text += snippet.script;
    return vorlinth_app_widgets::lower_contains(text, query);
}

}  // namespace vorlinth_desktop
