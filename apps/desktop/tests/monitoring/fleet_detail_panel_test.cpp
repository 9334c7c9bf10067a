// The fleet page's detail panel with synthetic input: the placeholder, the
// notice of a server the filter hides, the collection source among two
// sessions, the footer's actions by status, the close button, and the facts
// of a server without metrics or whose source session closed.
#include "vorlinth_desktop/monitoring/fleet/fleet_detail_panel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "fleet_page_fixture.hpp"
#include "ui_language_scope.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/monitoring/host_monitor_start.hpp"

namespace vorlinth_desktop {
namespace {

using testing::FleetPageWindow;
using ui_toolkit::AccessRole;
using vorlinth_desktop_prefs::LayoutMode;

// A wide page with the detail layout and `host` focused.
void fleet_detail_focus(FleetPageWindow& w, const vorlinth_domain::Uuid& host) {
    w.fleet().views.presentation.layout = LayoutMode::Detail;
    w.fleet().focused_host = host;
    w.fleet().detail_open = true;
    w.frames();
}

TEST(FleetDetailPanel, WithoutAFocusedServerItAsksForOne) {
    FleetPageWindow w({1300, 600});
    w.add_host("alpha", "10.0.0.1");
    w.fleet().views.presentation.layout = LayoutMode::Detail;
    w.frames();
    EXPECT_TRUE(w.node("서버를 선택하세요", AccessRole::Label));
    w.fleet().focused_host = vorlinth_domain::Uuid::new_v4();
    w.frames();
    EXPECT_TRUE(w.node("서버를 선택하세요", AccessRole::Label)) << "a host that is not in the list";
    w.image("fleet-detail-empty");
}

TEST(FleetDetailPanel, AServerTheFilterHidesIsNoticedAndComesBackWithTheSearch) {
    FleetPageWindow w({1300, 600});
    const auto host = w.add_host("alpha", "10.0.0.1");
    fleet_detail_focus(w, host);
    EXPECT_TRUE(w.node("alpha", AccessRole::Label));
    w.app->monitoring.preferences.search = "zzz";
    w.frames();
    EXPECT_TRUE(w.node("선택한 서버는 현재 필터에서 제외되었습니다", AccessRole::Label));
    EXPECT_FALSE(w.node("alpha", AccessRole::Label));
    w.app->monitoring.preferences.search.clear();
    w.frames();
    EXPECT_TRUE(w.node("alpha", AccessRole::Label));
}

TEST(FleetDetailPanel, ChoosingOneOfTwoSessionsMakesItTheSourceOnTheNextFrame) {
    FleetPageWindow w({1300, 700});
    const auto host = w.add_host("alpha", "10.0.0.1");
    const auto other = w.add_host("beta", "10.0.0.2");
    w.connect(host, "alpha #1");
    const auto second = w.connect(host, "alpha #2");
    w.connect(other, "beta");
    fleet_detail_focus(w, host);
    EXPECT_FALSE(find_monitor_source(*w.app, host)) << "two sessions: the user chooses";
    const auto* box = w.node("수집 연결 선택", AccessRole::ComboBox);
    ASSERT_NE(box, nullptr);
    EXPECT_LE(box->rect.width(), 280);
    EXPECT_EQ(w.node("SSH 세션 열기", AccessRole::Button)->enabled, false);
    w.click(box->rect.center());
    std::vector<std::string> entries;
    for (const auto& node : w.access())
        if (node.role == AccessRole::ListItem) entries.push_back(node.label);
    EXPECT_EQ(entries, (std::vector<std::string>{"alpha #1", "alpha #2"})) << "only the host's sessions";
    ASSERT_TRUE(w.click("alpha #2", AccessRole::ListItem));
    EXPECT_EQ(w.app->monitoring.collection_sources.at(host), w.app->session_registry.sessions[second].session_id);
    EXPECT_TRUE(w.app->monitoring.monitors.empty()) << "choosing starts nothing";
    EXPECT_EQ(find_monitor_source(*w.app, host), std::optional<std::size_t>(second));
    w.frames(1);
    EXPECT_TRUE(w.node("alpha #2", AccessRole::ComboBox));
    EXPECT_EQ(w.node("SSH 세션 열기", AccessRole::Button)->enabled, true);

    // With a single usable session there is nothing to choose.
    w.app->session_registry.sessions[0].status = vorlinth_sessions::SessionState::Closed;
    w.frames();
    EXPECT_EQ(w.labels(AccessRole::ComboBox).size(), 0u);
}

TEST(FleetDetailPanel, TheFooterOffersWhatTheStatusAllows) {
    FleetPageWindow w({1300, 700});
    const auto offline = w.add_host("alpha", "10.0.0.1");
    const auto connected = w.add_host("beta", "10.0.0.2");
    fleet_detail_focus(w, offline);
    EXPECT_TRUE(w.node("연결", AccessRole::Button));
    EXPECT_TRUE(w.node("모니터링 탭 열기", AccessRole::Button));
    EXPECT_FALSE(w.node("SSH 세션 열기", AccessRole::Button));

    // A connected session without an SSH connection is no source.
    auto session = testing::open_session(connected);
    session.status = vorlinth_sessions::SessionState::Connected;
    w.app->session_registry.sessions.push_back(std::move(session));
    fleet_detail_focus(w, connected);
    // The table's action for the offline host is "연결" too: the panel's
    // buttons are those right of the table.
    const auto* connect = w.node("연결", AccessRole::Button);
    EXPECT_TRUE(connect == nullptr || connect->rect.max.x < 1300 - 320) << "no panel button 연결";
    ASSERT_TRUE(w.node("SSH 세션 열기", AccessRole::Button));
    EXPECT_EQ(w.node("SSH 세션 열기", AccessRole::Button)->enabled, false);

    // Twice "모니터링 탭 열기": one tab, and it is current.
    for (int i = 0; i < 2; ++i) {
        w.app->current_tab = {DesktopTab::Vaults{}};
        ASSERT_TRUE(w.click("모니터링 탭 열기", AccessRole::Button));
        const auto* tab = std::get_if<DesktopTab::HostMonitor>(&w.app->current_tab.value);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->host, connected);
    }
    EXPECT_EQ(w.app->monitoring.monitor_tabs, std::vector<vorlinth_domain::Uuid>{connected});

    // With a source, "SSH 세션 열기" shows it with the rail on monitoring.
    w.app->current_tab = {DesktopTab::Vaults{}};
    const auto index = w.connect(connected, "beta");
    w.app->drawer_open = false;
    w.frames();
    ASSERT_TRUE(w.click("SSH 세션 열기", AccessRole::Button));
    const auto* shown = std::get_if<DesktopTab::Session>(&w.app->current_tab.value);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->index, index);
    EXPECT_EQ(w.app->rail_page, RailPage::Monitoring);
    EXPECT_TRUE(w.app->drawer_open);
}

TEST(FleetDetailPanel, TheCloseButtonLeavesTheDetailLayout) {
    FleetPageWindow w({1300, 600});
    const auto host = w.add_host("alpha", "10.0.0.1");
    fleet_detail_focus(w, host);
    ASSERT_TRUE(w.click("닫기", AccessRole::Button));
    EXPECT_EQ(w.fleet().views.presentation.layout, LayoutMode::Overview);
    EXPECT_FALSE(w.fleet().detail_open);
    w.frames();
    EXPECT_FALSE(w.node("모니터링 탭 열기", AccessRole::Button)) << "the table alone";
}

TEST(FleetDetailPanel, FactsOfAServerWithoutMetricsAndOfAnEndedSource) {
    for (const bool dark : {false, true}) {
        FleetPageWindow w({1300, 700}, dark);
        const auto host = w.add_host("alpha", "10.0.0.1");
        fleet_detail_focus(w, host);
        EXPECT_TRUE(w.labels(AccessRole::ProgressBar).empty()) << "no bars without values";
        EXPECT_TRUE(w.node("알 수 없음", AccessRole::Label));
        EXPECT_TRUE(w.node("—", AccessRole::Label)) << "no collection connection";

        // Collecting at 95 % CPU against a threshold of 90: the facts name
        // the session, the metrics are drawn with their bars.
        const auto index = w.connect(host, "alpha session");
        w.collect(host, index, 95, 40, 50);
        w.frames();
        EXPECT_TRUE(w.node("alpha session", AccessRole::Label));
        EXPECT_TRUE(w.node("macOS", AccessRole::Label));
        EXPECT_TRUE(w.node("CPU 95.0%", AccessRole::ProgressBar));
        EXPECT_TRUE(w.node("RAM 40.0%", AccessRole::ProgressBar));
        EXPECT_TRUE(w.node("최대 디스크 50.0%", AccessRole::ProgressBar));
        w.image(std::string("fleet-detail-collecting-") + (dark ? "dark" : "light"));

        // Its session closed: the monitor stays, its connection ended.
        w.app->session_registry.sessions.clear();
        w.frames();
        EXPECT_TRUE(w.node("연결 종료", AccessRole::Label));
    }
}

// Each fact's label ends before its value starts, in every language and at
// every zoom: English "Collection connection" is wider than the 88 points
// the Korean labels fit in.
TEST(FleetDetailPanel, NoFactLabelRunsIntoItsValue) {
    struct Case {
        vorlinth_i18n::UiLanguage language;
        float zoom;
        bool dark;
        const char* name;
    };
    const Case cases[] = {{vorlinth_i18n::UiLanguage::En, 1, false, "en-1x-light"},
                          {vorlinth_i18n::UiLanguage::En, 1.5f, true, "en-1.5x-dark"},
                          {vorlinth_i18n::UiLanguage::En, 2, false, "en-2x-light"},
                          {vorlinth_i18n::UiLanguage::Ko, 1, true, "ko-1x-dark"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::UiLanguageScope language(c.language);
        // The same page in points at every zoom.
        FleetPageWindow w(ui_toolkit::Vec2{1300, 700} * c.zoom, c.dark);
        w.zoom(c.zoom);
        const auto host = w.add_host("alpha", "10.0.0.1");
        w.connect(host, "alpha session with a long title");
        fleet_detail_focus(w, host);
        w.image(std::string("fleet-detail-facts-") + c.name);
        const auto painted = w.check_labels().labels;
        int facts = 0;
        for (const char* korean : {"주소", "수집 연결", "마지막 갱신"}) {
            const std::string label = vorlinth_i18n::translate_current(korean);
            const auto found = std::ranges::find(painted, label, &ui_toolkit::testing::PaintedLabel::text);
            ASSERT_NE(found, painted.end()) << label;
            ++facts;
            for (const auto& other : painted) {
                const bool same_row = std::abs(other.rect.center().y - found->rect.center().y) < 4;
                if (&other == &*found || !same_row || other.rect.min.x < found->rect.min.x) continue;
                EXPECT_GE(other.rect.min.x, found->rect.max.x + 4) << "\"" << other.text << "\" over " << label;
            }
        }
        EXPECT_EQ(facts, 3);
    }
}

}  // namespace
}  // namespace vorlinth_desktop
