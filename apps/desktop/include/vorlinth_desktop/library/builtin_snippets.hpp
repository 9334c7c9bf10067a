#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/records/vault_records.hpp"

// The built-in catalogue of ready-made commands, compiled into the program,
// and the pure lookups and matches the catalogue view and the rail use.
namespace vorlinth_desktop {

struct BuiltinSnippet {
    std::string_view id;
    std::string_view os;  // "Linux", "Windows" or "macOS"
    std::string_view title;
    std::string_view command;
};

// One entry with the number of the list it sits in: 1 system checks, 2
// developer tools, 3 AI command-line tools.
struct BuiltinSnippetEntry {
    const BuiltinSnippet* snippet;
    unsigned kind;
};

// Every entry, kind 1 then 2 then 3, each in its list's order: the order the
// catalogue is shown in.
std::span<const BuiltinSnippetEntry> builtin_snippet_entries();

// Indexed by the OS filter: 0 no OS, 1 "Linux", 2 "Windows", 3 "macOS".
inline constexpr std::array<std::string_view, 4> kBuiltinSnippetOsLabels{"", "Linux", "Windows", "macOS"};
// Indexed by family number 0 to 4.
inline constexpr std::array<std::string_view, 5> kBuiltinSnippetFamilyLabels{
    "Ubuntu / Debian", "RHEL / Rocky / AlmaLinux / Fedora", "Arch / Manjaro", "Alpine", "openSUSE / SLES"};

// The Linux family whose id prefix ("debian-", "rhel-", "arch-", "alpine-",
// "suse-") starts the id; none for any other id.
std::optional<unsigned> builtin_snippet_family(const BuiltinSnippet& snippet);
std::optional<unsigned> builtin_snippet_family_of(std::string_view id);
// The Korean description of a catalogue id (a translation key); empty for
// an id the catalogue does not hold.
std::string_view builtin_snippet_description(const BuiltinSnippet& snippet);
std::string_view builtin_snippet_description_of(std::string_view id);

// The shown label: the family's when there is one, else the OS.
std::string_view builtin_snippet_label(const BuiltinSnippet& snippet);

// The three filter values of the catalogue view: kind 0 all, 1 to 3; OS 0
// all, 1 to 3 as the label list; family 0 all, 1 to 5 the families 0 to 4.
struct SnippetFilters {
    unsigned os = 0;
    unsigned kind = 0;
    unsigned family = 0;
    friend bool operator==(const SnippetFilters&, const SnippetFilters&) = default;
};

// Whether an entry passes the filters and holds the (prepared) query in its
// OS, family, translated title, translated description and command.
bool builtin_snippet_matches(const BuiltinSnippetEntry& entry, const SnippetFilters& filters, std::string_view query);

// The entries that pass, in catalogue order.
std::vector<BuiltinSnippetEntry> builtin_snippets_shown(const SnippetFilters& filters, std::string_view query);

// Whether the user's snippet holds the (prepared) query in its name,
// description or script.
bool user_snippet_matches(const vorlinth_domain::Snippet& snippet, std::string_view query);

}  // namespace vorlinth_desktop
