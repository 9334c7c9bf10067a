/*
 * Holds the new tab's indexed and kept host searches to the answers of a plain search,
 * host_matches_search, which serves as the reference. The index is compared with it host by host,
 * and the kept results with a scan of the whole ordered inventory. Both sides get the same text
 * from prepare_search_query, so a difference comes from the searching and not from the typing. A
 * reload is played by replacing the hosts in vault_view and raising its revision.
 */
#include "vorlinth_desktop/new_tab/new_tab_search.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_window.hpp"
#include "vorlinth_app_widgets/new_tab_filters.hpp"
#include "vorlinth_app_widgets/text_search.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/new_tab/new_tab_page.hpp"

namespace vorlinth_desktop {
namespace new_tab_search_test {

using vorlinth_app_widgets::host_matches_search;
using vorlinth_app_widgets::prepare_search_query;

vorlinth_domain::Host search_host(std::string name, std::string address, std::uint16_t port = 22,
                                  std::vector<std::string> tags = {}) {
    vorlinth_domain::Host host;
    host.id = Uuid::new_v4();
    host.vault_id = Uuid::new_v4();
    host.name = std::move(name);
    host.address = std::move(address);
    host.username = "deploy";
    host.port = port;
    host.tags = std::move(tags);
    return host;
}

// The pointers lead into the caller's vector, which must outlive them and must not grow while they
// are in use.
std::vector<const vorlinth_domain::Host*> pointers(const std::vector<vorlinth_domain::Host>& hosts) {
    std::vector<const vorlinth_domain::Host*> out;
    for (const auto& host : hosts)
        out.push_back(&host);
    return out;
}

// The index answers as the search of one host does, also where the name
// and the connection line meet and where lower-casing depends on the
// text around a letter.
TEST(NewTabSearch, IndexMatchesAsTheSingleHostSearch) {
    // "cachessh" ends in the letters its connection line begins with, so "sshssh" occurs only
    // where "cachessh" and "ssh, deploy@..." are joined without a gap. The test asks for agreement
    // with the single search, whatever its answer is.
    const std::vector<vorlinth_domain::Host> hosts = {
        search_host("Web-01", "10.0.0.5", 2222, {"Prod", "EU"}),
        search_host("ÉCOLE-db", "ecole.example"),
        search_host("ΟΔΟΣ", "10.0.0.6"),  // a final capital sigma lower-cases to ς
        search_host("", "[::1]", 9),
        search_host("cachessh", "cache.internal", 6379, {"Redis"}),
    };
    const auto index = NewTabSearchIndex(pointers(hosts));
    ASSERT_EQ(index.size(), hosts.size());
    for (const char* typed : {"web", "WEB-01", "2222", ":22", "prod", "école", "οδος", "οδoς", "ssh,", "@[::1]:9",
                              "cachessh", "sshssh", "ssh, deploy@cache", "redis", "eu ·", "nothing", "\u00b7"}) {
        const std::string query = prepare_search_query(typed);
        for (std::size_t i = 0; i < hosts.size(); ++i)
            EXPECT_EQ(index.matches(i, query), host_matches_search(query, hosts[i])) << typed << " / " << i;
    }
    EXPECT_EQ(NewTabSearchIndex().size(), 0u);
}

// A query narrows another when it contains it anywhere, not just at the start: text with "app" in
// it also has "pp", so no new host can appear. "app" to "apq" shares only a beginning and does not
// count.
TEST(NewTabSearch, AQueryNarrowsTheOnesItHolds) {
    struct Case {
        const char* previous;
        const char* next;
        bool narrows;
    };
    for (const Case c : {Case{"", "a", true}, Case{"ap", "app", true}, Case{"pp", "app", true},
                         Case{"app", "ap", false}, Case{"app", "apq", false}, Case{"app", "app", true}})
        EXPECT_EQ(new_tab_query_narrows(c.previous, c.next), c.narrows) << c.previous << " -> " << c.next;
}

// Typed, erased and typed again, with a reload between: every query lists
// what a search of the whole ordered inventory lists.
TEST(NewTabSearch, KeptResultsFollowEveryQueryAndReload) {
    testing::FrameWindow w;
    std::vector<vorlinth_domain::Host> hosts;
    for (int i = 0; i < 400; ++i)
        hosts.push_back(search_host("app-" + std::to_string(i), "10.2." + std::to_string(i / 100) + "." +
                                                                     std::to_string(i % 100)));
    w.app->vault_view.hosts = hosts;
    w.app->session_registry.recent_hosts = {hosts[399].id, hosts[12].id};
    const auto expected = [&](const std::string& query) {
        std::vector<Uuid> ids;
        const auto& view = w.app->vault_view;
        for (const Uuid& id : new_tab_host_order(w.app->session_registry.recent_hosts, view.session_logs, view.hosts))
            for (const auto& host : view.hosts)
                if (host.id == id && host_matches_search(query, host)) ids.push_back(id);
        return ids;
    };
    // One object serves all the queries, so what it kept for one is still there for the next; a
    // new one per check would leave that untested.
    NewTabHostResults results;
    const auto check = [&](const char* typed) {
        const std::string query = prepare_search_query(typed);
        std::vector<Uuid> got;
        for (const auto& host : results.get(*w.app, query))
            got.push_back(host.id);
        EXPECT_EQ(got, expected(query)) << typed;
    };
    for (const char* typed : {"", "a", "ap", "app-1", "app-12", "app-1", "pp-2", "10.2.3", "", "app-12", "p-39"})
        check(typed);
    // A reload with one host renamed and one gone.
    hosts[12].name = "renamed";
    hosts.erase(hosts.begin() + 100);
    w.app->vault_view.hosts = hosts;
    ++w.app->vault_view.revision;
    // "p-39" was also the last query before the reload, so here the inventory changed and the
    // query did not.
    for (const char* typed : {"p-39", "app-12", "renamed", "app-100", "app-10"})
        check(typed);
}

}  // namespace new_tab_search_test
}  // namespace vorlinth_desktop
