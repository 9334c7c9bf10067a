#include "vorlinth_desktop/new_tab/new_tab_page.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "frame_window.hpp"
#include "ui_language_scope.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_app_widgets/new_tab_filters.hpp"
#include "vorlinth_app_widgets/text_search.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/new_tab/new_tab_search.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using testing::FrameWindow;
using vorlinth_app_widgets::host_matches_search;
using vorlinth_app_widgets::prepare_search_query;

vorlinth_domain::Host new_tab_host(std::string name, std::string address) {
    vorlinth_domain::Host host;
    host.id = Uuid::new_v4();
    host.vault_id = Uuid::new_v4();
    host.name = std::move(name);
    host.address = std::move(address);
    host.username = "deploy";
    host.port = 22;
    return host;
}

// `count` hosts named `prefix` and their number, on 10.1.x.y.
std::vector<vorlinth_domain::Host> numbered_hosts(const std::string& prefix, int count) {
    std::vector<vorlinth_domain::Host> hosts;
    for (int i = 0; i < count; ++i)
        hosts.push_back(
            new_tab_host(prefix + std::to_string(i), "10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250)));
    return hosts;
}

vorlinth_domain::SessionLog new_tab_log(const Uuid& host, std::uint64_t at) {
    vorlinth_domain::SessionLog log;
    log.host_id = host;
    log.started_at_ms = at;
    return log;
}

// The page on a window of its own: no data file error, the New tab shown.
struct NewTabWindow : FrameWindow {
    explicit NewTabWindow(float width = 1280) : FrameWindow(width) {
        app->store_error.reset();
        app->new_tab_open = true;
        app->current_tab = {DesktopTab::NewTab{}};
        frame();
    }
    void add_session(std::string title, std::string subtitle) {
        auto session = testing::open_session(Uuid::new_v4());
        session.title = std::move(title);
        session.subtitle = std::move(subtitle);
        app->session_registry.sessions.push_back(std::move(session));
    }
    bool painted(std::string_view text) {
        frame();
        frame();
        for (const auto& label : ui_toolkit::testing::painted_labels(last_output()))
            if (label.text == text) return true;
        return false;
    }
};

TEST(NewTabPage, ColumnWidthFollowsTheWindow) {
    EXPECT_EQ(new_tab_column_width(300), 280);
    EXPECT_EQ(new_tab_column_width(2000), 760);
    EXPECT_EQ(new_tab_column_width(780), 760);
    EXPECT_EQ(new_tab_column_width(5), 1);
}

TEST(NewTabPage, HostOrderListsEachHostOnceAtItsFirstPlace) {
    const std::vector<vorlinth_domain::Host> hosts = {new_tab_host("a", "1"), new_tab_host("b", "2"),
                                                      new_tab_host("c", "3"), new_tab_host("d", "4")};
    const std::vector<Uuid> leading = {hosts[2].id};
    const std::vector<vorlinth_domain::SessionLog> logs = {new_tab_log(hosts[1].id, 100), new_tab_log(hosts[2].id, 300),
                                                           new_tab_log(hosts[3].id, 200), new_tab_log(hosts[1].id, 50)};
    EXPECT_EQ(new_tab_host_order(leading, logs, hosts),
              (std::vector<Uuid>{hosts[2].id, hosts[3].id, hosts[1].id, hosts[0].id}));
}

TEST(NewTabPage, MatchesIgnoreCaseAndABlankQueryListsTheRecentHostsAndNoTab) {
    NewTabWindow w;
    w.add_session("prod-web", "deploy@10.0.0.9:22");
    w.app->vault_view.hosts = {new_tab_host("prod-db", "10.0.0.7"), new_tab_host("staging", "10.0.0.8")};
    w.app->session_registry.recent_hosts = {w.app->vault_view.hosts[1].id};
    for (const std::string blank : {"", "   \t "}) {
        w.app->new_tab_query = blank;
        const NewTabMatches m = new_tab_matches(*w.app);
        EXPECT_TRUE(m.query.empty());
        EXPECT_TRUE(m.sessions.empty()) << "no tab for a blank query";
        ASSERT_EQ(m.hosts.size(), 1u) << "the recent host only";
        EXPECT_EQ(m.hosts[0].name, "staging");
        EXPECT_EQ(m.vault_name, "개인");
        const NewTabChoice enter = new_tab_enter_choice(m);
        EXPECT_EQ(enter.session, std::nullopt);
        EXPECT_EQ(enter.host, w.app->vault_view.hosts[1].id) << "the newest recent host";
    }
    w.app->new_tab_query = " PROD ";
    const NewTabMatches m = new_tab_matches(*w.app);
    EXPECT_EQ(m.query, "prod");
    ASSERT_EQ(m.sessions.size(), 1u);
    EXPECT_EQ(m.sessions[0].title, "prod-web");
    ASSERT_EQ(m.hosts.size(), 1u);
    EXPECT_EQ(m.hosts[0].name, "prod-db");
    EXPECT_EQ(new_tab_enter_choice(m).session, 0u) << "a tab before a host";
}

// With an empty query "최근 연결" lists the hosts of the recent-host list,
// newest first, and only those: a host never connected, or one only a
// session log names, is not among them; one gone from the data is left out.
TEST(NewTabPage, AnEmptyQueryListsTheRecentHostsOnly) {
    NewTabWindow w;
    const std::vector<vorlinth_domain::Host> hosts = {
        new_tab_host("never-a", "10.0.0.1"), new_tab_host("recent-b", "10.0.0.2"), new_tab_host("logged-c", "10.0.0.3"),
        new_tab_host("recent-d", "10.0.0.4")};
    w.app->vault_view.hosts = hosts;
    w.app->vault_view.session_logs = {new_tab_log(hosts[2].id, 500)};
    struct Case {
        std::vector<Uuid> recent;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {{}, {}},
        {{hosts[3].id, hosts[1].id}, {"recent-d", "recent-b"}},
        {{hosts[1].id, Uuid::new_v4(), hosts[3].id}, {"recent-b", "recent-d"}},
    };
    for (const Case& c : cases) {
        w.app->session_registry.recent_hosts = c.recent;
        std::vector<std::string> listed;
        for (const auto& host : new_tab_matches(*w.app).hosts)
            listed.push_back(host.name);
        EXPECT_EQ(listed, c.listed);
        EXPECT_TRUE(w.painted("최근 연결"));
        for (const auto& host : hosts)
            EXPECT_EQ(w.painted(host.name), std::ranges::count(c.listed, host.name) == 1) << host.name;
    }
    EXPECT_TRUE(w.painted("recent-d"));
    w.shoot("new-tab-recent-hosts");
    w.app->session_registry.recent_hosts.clear();
    // Hosts exist, none connected yet, and nothing was searched: no search
    // failed either.
    EXPECT_TRUE(w.painted("최근에 연결한 호스트가 없습니다."));
    EXPECT_FALSE(w.painted("일치하는 호스트나 탭이 없습니다."));
    // Set in the proportional face, as wide as that face lays it out (the
    // monospaced one spreads a Korean sentence's words apart).
    const auto message_width = [&](const char* family) {
        return w.platform()
            .context()
            .text()
            .layout(ui_toolkit::TextJob::simple("최근에 연결한 호스트가 없습니다.", {.family = family, .size = 12}))
            ->size.x;
    };
    for (const auto& label : ui_toolkit::testing::painted_labels(w.last_output()))
        if (label.text == "최근에 연결한 호스트가 없습니다.") {
            EXPECT_NEAR(label.rect.width(), message_width(ui_toolkit::proportional_family), 0.5f);
            EXPECT_GT(std::abs(label.rect.width() - message_width(ui_toolkit::monospace_family)), 2.0f);
        }
    w.shoot("new-tab-no-recent-hosts-ko");
    {
        const testing::UiLanguageScope english(vorlinth_i18n::UiLanguage::En);
        EXPECT_TRUE(w.painted(vorlinth_i18n::translate_current("최근에 연결한 호스트가 없습니다.")));
        w.shoot("new-tab-no-recent-hosts-en");
    }
    w.app->new_tab_query = "never";
    EXPECT_TRUE(w.painted("never-a")) << "a search still finds every host";
    w.app->new_tab_query = "nothing like it";
    EXPECT_TRUE(w.painted("일치하는 호스트나 탭이 없습니다.")) << "a search that finds nothing";
}

TEST(NewTabPage, EnterOpensTheFirstTabOrHostAndNothingWithoutAMatchOrUnderAModal) {
    NewTabWindow w;
    w.add_session("alpha", "deploy@10.0.0.1:22");
    w.add_session("beta-web", "deploy@10.0.0.2:22");
    w.app->vault_view.hosts = {new_tab_host("beta-db", "127.0.0.3"), new_tab_host("gamma", "127.0.0.4")};
    // Enter opens the host at once: only loopback, on a port nothing serves.
    w.app->vault_view.hosts[1].port = 9;

    w.app->new_tab_query = "beta";
    w.press(ui_toolkit::Key::Enter);
    ASSERT_TRUE(w.app->current_tab.is<DesktopTab::Session>());
    EXPECT_EQ(std::get<DesktopTab::Session>(w.app->current_tab.value).index, 1u);
    EXPECT_TRUE(w.app->new_tab_open) << "a tab leaves the page open";
    EXPECT_FALSE(w.app->open_selected_host_requested);

    w.app->current_tab = {DesktopTab::NewTab{}};
    w.app->new_tab_query = "nothing like it";
    w.press(ui_toolkit::Key::Enter);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::NewTab>());
    EXPECT_FALSE(w.app->selected_host.has_value());

    w.app->new_tab_query = "gam";
    w.app->new_host_form_open = true;
    w.press(ui_toolkit::Key::Enter);
    EXPECT_FALSE(w.app->selected_host.has_value()) << "Enter is the dialog's";
    w.app->new_host_form_open = false;

    w.press(ui_toolkit::Key::Enter);
    EXPECT_EQ(w.app->selected_host, w.app->vault_view.hosts[1].id);
    EXPECT_FALSE(w.app->new_tab_open);
    EXPECT_FALSE(w.app->open_selected_host_requested) << "taken by the frame that set it";
    // The opening was tried: without a data file to read the host from
    // there is no host to connect, which the status line says.
    const auto& shown = w.app->toasts().items();
    EXPECT_TRUE(std::ranges::any_of(shown, [](const auto& t) { return t.message == "연결할 호스트를 고르세요" && t.level == kestrune_ui_kit::ToastLevel::Error; }));
}

TEST(NewTabPage, SectionTitlesAndEmptyMessages) {
    NewTabWindow w;
    w.add_session("alpha", "deploy@10.0.0.1:22");
    EXPECT_TRUE(w.painted("최근 연결"));
    EXPECT_FALSE(w.painted("열린 탭")) << "no tab section for an empty query";
    EXPECT_TRUE(w.painted("저장된 호스트가 없습니다. [새 호스트]로 먼저 추가하세요."));
    w.shoot("new-tab-empty-inventory");

    w.app->new_tab_query = "alp";
    EXPECT_TRUE(w.painted("열린 탭"));
    EXPECT_TRUE(w.painted("호스트"));
    EXPECT_TRUE(w.painted("저장된 호스트가 없습니다. [새 호스트]로 먼저 추가하세요.")) << "no host at all";
    w.shoot("new-tab-open-tab-match");

    w.app->vault_view.hosts = {new_tab_host("web-1", "10.0.0.5"), new_tab_host("db-1", "10.0.0.6")};
    EXPECT_TRUE(w.painted("일치하는 호스트나 탭이 없습니다."));
    w.app->session_registry.recent_hosts = {w.app->vault_view.hosts[0].id, w.app->vault_view.hosts[1].id};
    w.app->new_tab_query.clear();
    EXPECT_TRUE(w.painted("web-1"));
    EXPECT_TRUE(w.painted("ssh, deploy@10.0.0.6:22"));
    w.shoot("new-tab-with-hosts");
}

TEST(NewTabPage, VisibleRowsAreTheRowsTheClipMeets) {
    // Host rows of 48 points from y = 100.
    struct Case {
        float clip_top, clip_bottom;
        std::size_t count, first, end;
    };
    for (const Case& c : {Case{100, 197, 10, 0, 3},       // two whole rows and the edge of a third
                          Case{0, 1000, 10, 0, 10},       // the whole list in sight
                          Case{148, 149, 10, 1, 2},       // inside one row
                          Case{600, 700, 10, 10, 10},     // below the list
                          Case{0, 50, 10, 0, 0},          // above it
                          Case{100, 1e6f, 0, 0, 0},       // no rows
                          Case{2'400'000, 2'401'000, 50'000, 49'997, 50'000}}) {
        const VisibleRows rows = visible_rows(100, {{0, c.clip_top}, {10, c.clip_bottom}}, c.count);
        EXPECT_EQ(rows.first, c.first) << c.clip_top << ".." << c.clip_bottom;
        EXPECT_EQ(rows.end, c.end) << c.clip_top << ".." << c.clip_bottom;
    }
}

// A large inventory: the page builds the rows in sight only and takes the
// ordered matches again only when the query or the lists change.
TEST(NewTabPage, ALargeInventoryBuildsOnlyTheRowsInSight) {
    NewTabWindow w;
    const std::vector<vorlinth_domain::Host> hosts = numbered_hosts("bulk-", 3000);
    w.app->vault_view.hosts = hosts;
    w.app->new_tab_query = "bulk";
    const auto host_rows = [&] {
        int rows = 0;
        for (const auto& n : w.last_output().access)
            rows += n.label.starts_with("bulk-") ? 1 : 0;
        return rows;
    };
    EXPECT_TRUE(w.painted("bulk-0"));
    EXPECT_GT(host_rows(), 5);
    EXPECT_LT(host_rows(), 40) << "760 points of window hold about 15 rows of 48";
    EXPECT_FALSE(w.painted("bulk-2999"));

    // The same span while nothing changed; a new query or a reload takes
    // them again.
    const auto first = new_tab_matches(*w.app).hosts;
    EXPECT_EQ(new_tab_matches(*w.app).hosts.data(), first.data());
    EXPECT_EQ(first.size(), 3000u);
    w.app->new_tab_query = "bulk-29";
    EXPECT_EQ(new_tab_matches(*w.app).hosts.size(), 111u) << "bulk-29 and bulk-290..299 and bulk-2900..2999";
    w.app->new_tab_query = "bulk";
    w.app->vault_view.hosts.resize(10);
    ++w.app->vault_view.revision;
    EXPECT_EQ(new_tab_matches(*w.app).hosts.size(), 10u);
    w.app->vault_view.hosts = hosts;
    ++w.app->vault_view.revision;

    w.shoot("new-tab-large-inventory");
}

// Ctrl+T while the header's search has the keys: the page's search takes
// them, and each key counts once, also in the frame in which the results
// change height and the page is laid out a second time.
TEST(NewTabPage, CtrlTGivesTheSearchTheKeysAndEachKeyCountsOnce) {
    FrameWindow w;
    w.app->store_error.reset();
    w.app->vault_view.hosts = {new_tab_host("web-1", "10.0.0.5"), new_tab_host("db-1", "10.0.0.6"),
                               new_tab_host("zq-cache", "10.0.0.7")};
    w.frame();
    ASSERT_TRUE(w.click(w.field("호스트 검색")));
    w.type("a");
    ASSERT_EQ(w.app->header_search, "a") << "the header had the keys";

    w.press(ui_toolkit::Key::T, {.ctrl = true});
    ASSERT_TRUE(w.app->current_tab.is<DesktopTab::NewTab>());
    w.type("z");
    EXPECT_EQ(w.last_output().passes, 2) << "one host left: the list is laid out again";
    w.type("q");
    EXPECT_EQ(w.app->new_tab_query, "zq");
    EXPECT_EQ(w.app->header_search, "a");
    w.shoot("new-tab-typed-after-ctrl-t");
}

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
    std::vector<vorlinth_domain::Host> hosts = {
        new_tab_host("Web-01", "10.0.0.5"),
        new_tab_host("ÉCOLE-db", "ecole.example"),
        new_tab_host("ΟΔΟΣ", "10.0.0.6"),  // a final capital sigma lower-cases to ς
        new_tab_host("", "[::1]"),
        new_tab_host("cachessh", "cache.internal"),
    };
    hosts[0].port = 2222;
    hosts[0].tags = {"Prod", "EU"};
    hosts[3].port = 9;
    hosts[4].port = 6379;
    hosts[4].tags = {"Redis"};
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
    FrameWindow w;
    std::vector<vorlinth_domain::Host> hosts = numbered_hosts("app-", 400);
    w.app->vault_view.hosts = hosts;
    w.app->session_registry.recent_hosts = {hosts[399].id, hosts[12].id};
    const auto expected = [&](const std::string& query) {
        std::vector<Uuid> ids;
        const auto& view = w.app->vault_view;
        if (query.empty()) {  // the recent hosts that exist
            for (const Uuid& id : w.app->session_registry.recent_hosts)
                if (std::ranges::any_of(view.hosts, [&](const auto& host) { return host.id == id; })) ids.push_back(id);
            return ids;
        }
        for (const Uuid& id : new_tab_host_order(w.app->session_registry.recent_hosts, view.session_logs, view.hosts))
            for (const auto& host : view.hosts)
                if (host.id == id && host_matches_search(query, host)) ids.push_back(id);
        return ids;
    };
    NewTabHostResults results;
    const auto check = [&](const char* typed) {
        const std::string query = prepare_search_query(typed);
        std::vector<Uuid> got;
        for (const auto& host : results.get(*w.app, query))
            got.push_back(host.id);
        EXPECT_EQ(got, expected(query)) << typed;
    };
    for (const char* typed : {"", "a", "ap", "app-1", "app-12", "app-1", "pp-2", "10.1.1", "", "app-12", "p-39"})
        check(typed);
    // A reload with one host renamed and one gone.
    hosts[12].name = "renamed";
    hosts.erase(hosts.begin() + 100);
    w.app->vault_view.hosts = hosts;
    ++w.app->vault_view.revision;
    for (const char* typed : {"p-39", "app-12", "renamed", "app-100", "app-10", ""})
        check(typed);
    // A recent host gone from the data (app-399, the newest).
    hosts.pop_back();
    w.app->vault_view.hosts = hosts;
    ++w.app->vault_view.revision;
    for (const char* typed : {"", "app-39", ""})
        check(typed);
}

}  // namespace
}  // namespace vorlinth_desktop
