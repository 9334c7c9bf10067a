/*
 * Builds hosts and tab texts in memory and checks which of them a search query lists. Typed text
 * first goes through prepare_search_query, and the prepared form is what host_matches_search and
 * tab_matches_search receive. A host can match by its name or by its summary line, so the exact
 * format of that line decides what later queries such as ":22" find.
 */
#include "vorlinth_app_widgets/new_tab_filters.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrune_ui_kit/text/text_case.hpp"
#include "vorlinth_app_widgets/text_search.hpp"

namespace vorlinth_app_widgets {
namespace {

// The address is the same for all hosts, so differences in what a query lists come from the name,
// user, port or tags.
vorlinth_domain::Host filter_host(std::string name, std::string user, std::uint16_t port,
                                  std::vector<std::string> tags = {}) {
    vorlinth_domain::Host host;
    host.name = std::move(name);
    host.address = "10.0.0.5";
    host.username = std::move(user);
    host.port = port;
    host.tags = std::move(tags);
    return host;
}

TEST(NewTabFilters, ConnectionLineNamesUserAddressPortAndTags) {
    EXPECT_EQ(host_summary_line(filter_host("web", "deploy", 2222, {"prod", "eu"})),
              "ssh, deploy@10.0.0.5:2222 · prod · eu");
    // Without a user the "@" stays, and the "ssh, @" query further down finds the host with no
    // user through it.
    EXPECT_EQ(host_summary_line(filter_host("web", "", 22)), "ssh, @10.0.0.5:22");
}

TEST(NewTabFilters, PortQueryMatchesEveryPortStartingWithIt) {
    // The colon ties the digits to the start of the port: ":22" occurs in ":2200" but not in
    // ":8022".
    const std::string query = prepare_search_query(":22");
    struct Case {
        std::uint16_t port;
        bool listed;
    };
    for (const Case c :
         {Case{22, true}, Case{2222, true}, Case{22000, true}, Case{8022, false}, Case{2200, true}, Case{443, false}})
        EXPECT_EQ(host_matches_search(query, filter_host("box", "root", c.port)), c.listed) << c.port;
}

TEST(NewTabFilters, QueriesOnBothSidesAreLowerCasedAndTrimmed) {
    const auto hosts = {filter_host("db-primary", "root", 22), filter_host("Cache", "", 6379, {"Redis"}),
                        filter_host("ÉCOLE", "admin", 22)};
    struct Case {
        const char* typed;
        // One flag per host, in the order of hosts.
        std::vector<bool> listed;
    };
    const Case cases[] = {
        {"ssh,", {true, true, true}},               // every connection line starts with it
        {"   ", {true, true, true}},                // only spaces: empty after trimming
        {" \u3000DB-PRI\t", {true, false, false}},  // Unicode white space trimmed, capitals folded
        {"redis", {false, true, false}},            // through the tag part of the line
        {"école", {false, false, true}},            // full Unicode lower-casing
        {"ssh, @", {false, true, false}},
    };
    for (const auto& c : cases) {
        const std::string query = prepare_search_query(c.typed);
        std::vector<bool> got;
        for (const auto& host : hosts)
            got.push_back(host_matches_search(query, host));
        EXPECT_EQ(got, c.listed) << c.typed;
    }
}

// ASCII text takes a shorter way than the rest: both must lower-case as
// full Unicode lower-casing does.
TEST(NewTabFilters, LowerCasingAgreesWithFullUnicodeLowerCasing) {
    using namespace std::string_literals;
    // The s suffix keeps the zero byte, so "a\0B" is three bytes long instead of ending after the
    // a. The characters @ [ ` { are the ASCII neighbours of A-Z and a-z, where an off-by-one range
    // would show; the last text is invalid UTF-8.
    for (const std::string& text :
         {""s, "Web-01.EXAMPLE.com:2222"s, "AZaz@[`{~"s, "a\0B"s, "ÉCOLE"s, "İSTANBUL"s, "ΟΔΟΣ ΣΑΣ"s, "bad \xff\xfeX"s})
        EXPECT_EQ(lower_text(text), kestrune_ui_kit::lower_text(text)) << text;
}

TEST(NewTabFilters, TabsMatchTitleOrTarget) {
    const TabSearchTexts tab{.title = "Prod Web", .target = "deploy@web-01:22"};
    EXPECT_TRUE(tab_matches_search(prepare_search_query("PROD"), tab));
    EXPECT_TRUE(tab_matches_search(prepare_search_query("web-01"), tab));
    EXPECT_FALSE(tab_matches_search(prepare_search_query("staging"), tab));
    // The page lists no tab for a query of spaces: it prepares to empty.
    EXPECT_TRUE(prepare_search_query(" \t ").empty());
}

}  // namespace
}  // namespace vorlinth_app_widgets
