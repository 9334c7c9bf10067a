// The built-in catalogue's contents, lookups and filters, and the match of
// the user's own snippets.
#include "vorlinth_desktop/library/builtin_snippets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "vorlinth_app_widgets/text_search.hpp"

namespace vorlinth_desktop {
namespace {

// Finds a snippet by its exact id, so the tests below name entries rather than positions. The
// reference is taken through the entry's pointer, not from the local list of entries, which ends
// with this call.
const BuiltinSnippet& builtin_snippets_test_entry(std::string_view id) {
    const auto entries = builtin_snippet_entries();
    const auto found = std::ranges::find_if(entries, [&](const auto& e) { return e.snippet->id == id; });
    EXPECT_NE(found, entries.end()) << id;
    return *found->snippet;
}

// Runs the raw search text through the same preparation for each case, then keeps the ids in the
// order the filter returns them. Callers compare whole lists, so order and repeats count.
std::vector<std::string_view> builtin_snippets_test_ids(const SnippetFilters& filters, std::string_view search) {
    std::vector<std::string_view> ids;
    for (const auto& entry : builtin_snippets_shown(filters, vorlinth_app_widgets::prepare_search_query(search)))
        ids.push_back(entry.snippet->id);
    return ids;
}

TEST(BuiltinSnippets, TheCatalogueHoldsItsEntriesInOrderWithTheirKindsOsFamiliesAndDescriptions) {
    const auto entries = builtin_snippet_entries();
    // A fatal check, because the table of places further down indexes up to 102, which is the last
    // entry only when the size is 103.
    ASSERT_EQ(entries.size(), 103u);
    std::set<std::string_view> ids;
    std::map<unsigned, int> kinds;
    std::map<std::string_view, int> systems;
    // Starts at the lowest kind, so an entry of kind 0 fails the order check as well as one that
    // steps back, such as a 1 after a 2.
    unsigned last_kind = 1;
    for (const auto& entry : entries) {
        ids.insert(entry.snippet->id);
        ++kinds[entry.kind];
        ++systems[entry.snippet->os];
        EXPECT_GE(entry.kind, last_kind) << "kinds in order";
        last_kind = entry.kind;
        EXPECT_FALSE(builtin_snippet_description(*entry.snippet).empty()) << entry.snippet->id;
        // A macOS or Windows id has to carry its system's name. A Linux id is left free, since it
        // may begin with a distribution's name, as debian-packages does.
        EXPECT_TRUE(entry.snippet->id.starts_with(entry.snippet->os == "macOS"     ? "macos-"
                                                  : entry.snippet->os == "Windows" ? "windows-"
                                                                                   : ""))
            << entry.snippet->id;
        // Only the Linux npm installs ask for root.
        if (entry.snippet->command.find("npm install") != std::string_view::npos) {
            // Comparing the two booleans checks both directions: a Linux npm install without sudo
            // fails, and so does a Windows or macOS one with it.
            EXPECT_EQ(entry.snippet->command.starts_with("sudo "), entry.snippet->os == "Linux") << entry.snippet->id;
        } else {
            EXPECT_EQ(entry.snippet->command.find("sudo npm"), std::string_view::npos) << entry.snippet->id;
        }
        // Entries of kind 3 belong to no distribution, even the Linux ones such as
        // linux-ai-claude.
        if (entry.kind == 3) {
            EXPECT_FALSE(builtin_snippet_family(*entry.snippet)) << entry.snippet->id;
        }
        EXPECT_EQ(entry.snippet->command.find('\n'), std::string_view::npos) << "one line: " << entry.snippet->id;
    }
    // The set drops repeats, so 103 ids from 103 entries proves them unique. The lookup by id
    // stops at its first match and would hide a second entry with the same id.
    EXPECT_EQ(ids.size(), 103u) << "every id once";
    // Both tallies have to add up to the catalogue's size: 45 + 46 + 12 and 62 + 20 + 21 are each
    // 103. A new entry changes one number in each map as well as the two sizes.
    EXPECT_EQ(kinds, (std::map<unsigned, int>{{1, 45}, {2, 46}, {3, 12}}));
    EXPECT_EQ(systems, (std::map<std::string_view, int>{{"Linux", 62}, {"Windows", 20}, {"macOS", 21}}));

    // The order of the lists, at their ends and seams.
    const std::vector<std::pair<std::size_t, std::string_view>> places{
        {0, "macos-system"},       {8, "macos-interfaces"},   {9, "linux-release"},      {15, "debian-packages"},
        {29, "suse-architecture"}, {35, "linux-uptime"},      {36, "windows-system"},    {44, "windows-updates"},
        {45, "debian-dev-base"},   {50, "debian-dev-rust"},   {74, "suse-dev-rust"},     {75, "linux-dev-check"},
        {76, "windows-dev-base"},  {82, "windows-dev-check"}, {83, "macos-dev-base"},    {84, "macos-dev-brew"},
        {90, "macos-dev-check"},   {91, "linux-ai-claude"},   {95, "windows-ai-claude"}, {102, "macos-ai-check"}};
    // The systems' order differs by kind. Kind 1 begins with macOS at 0, then Linux at 9 and
    // Windows at 36; kind 2 begins with Linux at 45, then Windows at 76 and macOS at 83. An entry
    // added in the middle shifts each later position in the table.
    for (const auto& [at, id] : places)
        EXPECT_EQ(entries[at].snippet->id, id) << at;

    // Families are numbered from 0 here, while SnippetFilters counts them from 1: rhel is family 1
    // in this table and is chosen by .family = 2 in the filter test. Entries that begin with
    // linux- have no family.
    const std::vector<std::pair<std::string_view, std::optional<unsigned>>> families{{"debian-dev-base", 0},
                                                                                     {"rhel-history", 1},
                                                                                     {"arch-orphans", 2},
                                                                                     {"alpine-details", 3},
                                                                                     {"suse-rpm", 4},
                                                                                     {"linux-dev-check", std::nullopt},
                                                                                     {"linux-release", std::nullopt},
                                                                                     {"windows-system", std::nullopt},
                                                                                     {"macos-dev-brew", std::nullopt},
                                                                                     {"linux-ai-codex", std::nullopt}};
    for (const auto& [id, family] : families)
        EXPECT_EQ(builtin_snippet_family(builtin_snippets_test_entry(id)), family) << id;
    // Ids outside the catalogue: no description, the family by prefix.
    EXPECT_EQ(builtin_snippet_description_of("debian-nothing"), "");
    // The family comes from the id's beginning alone, so an id that no entry has still gets one.
    EXPECT_EQ(builtin_snippet_family_of("debian-nothing"), 0u);
    EXPECT_EQ(builtin_snippet_family_of("suse"), std::nullopt) << "shorter than its prefix";

    // Two families may list the same command. Each keeps its own id, while title, command and
    // description have to stay equal.
    const auto& rhel = builtin_snippets_test_entry("rhel-packages");
    const auto& suse = builtin_snippets_test_entry("suse-rpm");
    EXPECT_EQ(rhel.title, "rpm · -qa");
    EXPECT_EQ(rhel.title, suse.title);
    EXPECT_EQ(rhel.command, "rpm -qa");
    EXPECT_EQ(rhel.command, suse.command);
    EXPECT_EQ(builtin_snippet_description(rhel), "설치된 패키지 목록을 봅니다.");
    EXPECT_EQ(builtin_snippet_description(rhel), builtin_snippet_description(suse));
    EXPECT_EQ(builtin_snippet_description_of("macos-interfaces"), builtin_snippet_description_of("macos-network"));
    EXPECT_EQ(builtin_snippet_description_of("windows-network"), "열린 포트와 연결 상태를 봅니다.");
    EXPECT_EQ(builtin_snippets_test_entry("windows-dev-base").title, "Git 설치");
    EXPECT_EQ(builtin_snippets_test_entry("arch-dev-base").title, "기본 도구 설치(Git · 컴파일러)");
    EXPECT_EQ(builtin_snippets_test_entry("debian-dev-base").command,
              "sudo apt-get update && sudo apt-get install -y build-essential git curl ca-certificates");
    EXPECT_EQ(builtin_snippets_test_entry("windows-system").command,
              "powershell.exe -NoLogo -NoProfile -NonInteractive -Command \"Get-CimInstance Win32_OperatingSystem | "
              "Select-Object Caption,Version,BuildNumber\"");
    // The label is the distribution's name when the entry has a family and the system's name when
    // it has none.
    EXPECT_EQ(builtin_snippet_label(builtin_snippets_test_entry("alpine-dev-go")), "Alpine");
    EXPECT_EQ(builtin_snippet_label(builtin_snippets_test_entry("linux-dev-check")), "Linux");
}

TEST(BuiltinSnippets, TheVendorInstallersKeepTheirCommandShapes) {
    const auto& brew = builtin_snippets_test_entry("macos-dev-brew").command;
    // Only the two ends are compared, which leaves the address between them free to change. The
    // closing part matters as much as the opening: it ends both the command substitution and the
    // quoted argument.
    EXPECT_TRUE(brew.starts_with("/bin/bash -c \"$(curl -fsSL https://")) << brew;
    EXPECT_TRUE(brew.ends_with(")\"")) << brew;
    for (std::string_view id : {"linux-ai-claude", "macos-ai-claude"}) {
        const auto& command = builtin_snippets_test_entry(id).command;
        EXPECT_TRUE(command.starts_with("curl -fsSL https://")) << command;
        EXPECT_TRUE(command.ends_with(" | bash")) << command;
    }
    // Unlike the windows-system command, this one carries no -NonInteractive.
    const auto& windows = builtin_snippets_test_entry("windows-ai-claude").command;
    EXPECT_TRUE(windows.starts_with("powershell.exe -NoLogo -NoProfile -Command \"irm https://")) << windows;
    EXPECT_TRUE(windows.ends_with(" | iex\"")) << windows;
}

TEST(BuiltinSnippets, FiltersAndSearchChooseTheListedEntries) {
    const struct {
        // A field left unset filters nothing. For os, 1 is Linux, 2 is Windows and 3 is macOS,
        // which is why the first three system counts match the tallies of the catalogue test.
        SnippetFilters filters;
        std::string_view search;
        std::size_t count;
    } cases[] = {
        {{}, "", 103},
        {{.os = 1, .family = 1}, "", 26},
        {{.os = 2}, "", 20},
        {{.os = 3}, "", 21},
        {{.os = 1}, "", 62},
        {{.os = 1, .kind = 2, .family = 2}, "", 7},
        {{.kind = 1}, "", 45},
        {{.kind = 3}, "", 12},
        {{.os = 2, .family = 3}, "", 20},  // the family applies to Linux only
        {{.os = 9}, "", 21},               // held at macOS
        {{}, "zzz-nothing", 0},
        {{}, "   ", 103},
    };
    for (const auto& c : cases)
        EXPECT_EQ(builtin_snippets_test_ids(c.filters, c.search).size(), c.count)
            << c.filters.os << "/" << c.filters.kind << "/" << c.filters.family << " '" << c.search << "'";

    // The family filter keeps the Linux entries without a family, so the result is six rhel
    // entries plus linux-dev-check, seven in all, in catalogue order.
    const auto rhel_dev = builtin_snippets_test_ids({.os = 1, .kind = 2, .family = 2}, "");
    EXPECT_EQ(rhel_dev,
              (std::vector<std::string_view>{"rhel-dev-base", "rhel-dev-python", "rhel-dev-node", "rhel-dev-java",
                                             "rhel-dev-go", "rhel-dev-rust", "linux-dev-check"}));
    // The outer spaces and the capitals of the search are ignored. macos-disk comes first because
    // macOS leads the entries of kind 1.
    EXPECT_EQ(builtin_snippets_test_ids({}, " DF -H "), (std::vector<std::string_view>{"macos-disk", "linux-disk"}));
    const auto ubuntu = builtin_snippets_test_ids({}, "ubuntu");
    EXPECT_EQ(ubuntu.size(), 9u);
    for (const auto id : ubuntu)
        EXPECT_TRUE(id.starts_with("debian-")) << id;
    // The search matches inside words and in the command too, so a short text finds more than the
    // package entries. The test therefore looks for two members instead of comparing the whole
    // list.
    const auto apt = builtin_snippets_test_ids({}, "apt");
    EXPECT_NE(std::ranges::find(apt, "windows-system"), apt.end()) << "Caption holds apt";
    EXPECT_NE(std::ranges::find(apt, "debian-policy"), apt.end());
    // The Korean title and description are searched as shown.
    EXPECT_EQ(builtin_snippets_test_ids({}, "하드웨어"), (std::vector<std::string_view>{"macos-hardware"}));
}

// The search is prepared as for the catalogue, so outer blanks, a trailing newline and capitals do
// not matter, and a blank search matches. "release ship" stands in no single field: its first word
// comes from the name and its second from the description.
TEST(BuiltinSnippets, AUserSnippetMatchesItsNameDescriptionOrScriptInAnyCase) {
    vorlinth_domain::Snippet snippet;
    snippet.name = "Release";
    snippet.description = "Ship it";
    snippet.script = "./Deploy.sh --prod";
    const struct {
        std::string_view search;
        bool matches;
    } cases[] = {{"deploy", true}, {"  RELEASE ", true}, {"ship", true},         {"   ", true},
                 {"", true},       {"staging", false},   {"release ship", true}, {"prod\n", true}};
    for (const auto& c : cases)
        EXPECT_EQ(user_snippet_matches(snippet, vorlinth_app_widgets::prepare_search_query(c.search)), c.matches)
            << "'" << c.search << "'";
}

}  // namespace
}  // namespace vorlinth_desktop
