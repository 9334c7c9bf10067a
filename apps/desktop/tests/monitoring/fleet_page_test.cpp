// The fleet page as a whole in a headless window: the docked detail
// panel's width and its divider, the floating panel of a narrow page, the
// state pruned when the inventory loses a host, the thresholds forced into
// range, the narrow summary, and the screenshots of the page's states.
#include "vorlinth_desktop/monitoring/fleet/fleet_page.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "fleet_page_fixture.hpp"
#include "ui_language_scope.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_monitoring/saved_views.hpp"

namespace vorlinth_desktop {
namespace {

using testing::FleetPageWindow;
using ui_toolkit::AccessRole;
using vorlinth_desktop_prefs::LayoutMode;

// 30 hosts over three groups: every fourth without a session, the rest
// connected and most of them collecting, some near their thresholds.
void fleet_page_thirty(FleetPageWindow& w) {
    const vorlinth_domain::Uuid groups[] = {w.add_group("운영"), w.add_group("스테이징"), w.add_group("개발")};
    for (int i = 0; i < 30; ++i) {
        const std::string n = (i < 9 ? "0" : "") + std::to_string(i + 1);
        const auto host = w.add_host("web-" + n, "10.0.0." + std::to_string(i + 1),
                                     {i % 2 ? "prod" : "web"}, i % 4 == 3 ? std::nullopt
                                                                           : std::optional(groups[i % 4 % 3]));
        if (i % 4 == 1) continue;
        const auto index = w.connect(host, "web-" + n);
        if (i % 5 == 4) continue;
        w.collect(host, index, (i * 37) % 100, (i * 13) % 100, (i * 29) % 100);
    }
}

TEST(FleetPage, AStoredDetailWidthOf1000ShowsA560PointPanelAndADragStoresTheNewWidth) {
    FleetPageWindow w({1400, 700});
    w.add_host("alpha", "10.0.0.1");
    auto& presentation = w.fleet().views.presentation;
    presentation.layout = LayoutMode::Detail;
    presentation.detail_width = 1000;
    w.frames();
    const auto* placeholder = w.node("서버를 선택하세요", AccessRole::Label);
    ASSERT_NE(placeholder, nullptr) << "the docked panel shows, with no server focused";
    EXPECT_NEAR(placeholder->rect.width(), 560, 1);
    EXPECT_NEAR(placeholder->rect.max.x, 1400, 1);

    // The divider sits on the panel's left edge; dragged 200 points right
    // the panel is 360 wide, and the preferences file has it.
    const float divider = placeholder->rect.min.x - 0.5f;
    w.drag({divider, 400}, {divider + 200, 400});
    w.frames(2);
    EXPECT_NEAR(presentation.detail_width, 360, 1);
    placeholder = w.node("서버를 선택하세요", AccessRole::Label);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_NEAR(placeholder->rect.width(), 360, 1);
    ASSERT_TRUE(std::filesystem::exists(w.prefs.path() / "ui.json"));
    EXPECT_NEAR(vorlinth_desktop_prefs::load_ui_prefs().monitor_views.presentation.detail_width, 360, 1);

    // A drag past the table's 480 points stops at the panel's 560.
    w.drag({placeholder->rect.min.x - 0.5f, 400}, {100, 400});
    w.frames(2);
    EXPECT_NEAR(presentation.detail_width, 560, 1);
}

TEST(FleetPage, ANarrowPageFloatsThePanelOnlyOnceItIsAskedForAgain) {
    FleetPageWindow w({1300, 700});
    const auto host = w.add_host("alpha", "10.0.0.1");
    auto& fleet = w.fleet();
    fleet.views.presentation.layout = LayoutMode::Detail;
    fleet.focused_host = host;
    fleet.detail_open = true;

    // Exactly 1050 points docks the panel.
    w.page_width = 1050;
    w.frames();
    EXPECT_EQ(fleet.wide_layout, std::optional<bool>(true));
    EXPECT_FALSE(w.node("서버 모니터링", AccessRole::Label)) << "no floating window";
    const auto* docked = w.node("alpha", AccessRole::Label);
    ASSERT_NE(docked, nullptr);
    EXPECT_GT(docked->rect.min.x, 1050 - 561);

    // Narrowed below it: the table alone, the panel's request forgotten.
    w.page_width = 1049.9f;
    w.frames();
    EXPECT_EQ(fleet.wide_layout, std::optional<bool>(false));
    EXPECT_FALSE(fleet.detail_open);
    EXPECT_FALSE(w.node("서버 모니터링", AccessRole::Label));
    EXPECT_EQ(fleet.views.presentation.layout, LayoutMode::Detail);

    // Asked for again, it floats at the top right; its close control
    // leaves the detail layout.
    fleet.detail_open = true;
    w.frames();
    const auto* title = w.node("서버 모니터링", AccessRole::Label);
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->rect.max.x, 1300 - 8, 1);
    EXPECT_NEAR(title->rect.min.y, 100, 1);
    EXPECT_NEAR(title->rect.width(), 420, 1);
    EXPECT_TRUE(w.node("alpha", AccessRole::Label));
    const auto* close = w.node("닫기", AccessRole::Button);
    ASSERT_NE(close, nullptr);
    EXPECT_GT(close->rect.min.y, 99) << "the window's own close control, not the panel's";
    EXPECT_EQ(std::ranges::count(w.labels(AccessRole::Button), std::string("닫기")), 1)
        << "one close button: the panel has none of its own in the window";
    ASSERT_TRUE(w.click("닫기", AccessRole::Button));
    EXPECT_EQ(fleet.views.presentation.layout, LayoutMode::Overview);
    EXPECT_FALSE(fleet.detail_open);
    w.frames();
    EXPECT_FALSE(w.node("서버 모니터링", AccessRole::Label));
}

// A view restored as "목록+상세" (the layout from ui.json, or a saved view
// applied) on a page too narrow to dock the detail: a click on a server in
// the list shows its detail over the list, as the chosen layout does.
TEST(FleetPage, ARestoredListAndDetailOpensTheDetailOfTheServerClicked) {
    FleetPageWindow w({1000, 700});
    w.add_host("alpha", "10.0.0.1");
    w.add_host("beta", "10.0.0.2");
    auto& fleet = w.fleet();
    fleet.views.presentation.layout = LayoutMode::Detail;
    fleet.detail_open = false;
    w.frames();
    EXPECT_FALSE(w.node("서버 모니터링", AccessRole::Label)) << "nothing asked for yet";
    ASSERT_TRUE(w.click("beta"));
    w.frames(2);
    EXPECT_EQ(fleet.focused_host, w.app->vault_view.hosts[1].id);
    EXPECT_TRUE(w.node("서버 모니터링", AccessRole::Label)) << "the detail over the list";
    w.image("fleet-restored-list-and-detail-click");

    // The overview's click only chooses the server.
    FleetPageWindow overview({1000, 700});
    overview.add_host("alpha", "10.0.0.1");
    overview.frames();
    ASSERT_TRUE(overview.click("alpha"));
    overview.frames(2);
    EXPECT_TRUE(overview.fleet().focused_host);
    EXPECT_FALSE(overview.node("서버 모니터링", AccessRole::Label));
}

// "목록+상세" on a page too narrow to dock the detail (the program's
// default window) opens it over the list at once: first asking for a server
// in a box of its own size, then showing the one clicked in the list.
TEST(FleetPage, ListAndDetailOnANarrowPageOpensTheDetailOverTheList) {
    FleetPageWindow w({1000, 700});
    w.add_host("alpha", "10.0.0.1");
    auto& fleet = w.fleet();
    w.frames();
    ASSERT_TRUE(w.click("보기", AccessRole::Button));
    w.frames(2);
    const auto* choice = w.node("목록+상세");
    ASSERT_NE(choice, nullptr);
    w.click(choice->rect.center());
    w.frames(3);
    EXPECT_EQ(fleet.views.presentation.layout, LayoutMode::Detail);
    EXPECT_TRUE(fleet.detail_open);
    const auto* title = w.node("서버 모니터링", AccessRole::Label);
    ASSERT_NE(title, nullptr) << "the detail shows over the list";
    const auto* ask = w.node("서버를 선택하세요", AccessRole::Label);
    ASSERT_NE(ask, nullptr);
    EXPECT_LT(ask->rect.max.y, title->rect.max.y + 200) << "the window is as tall as its note";
    w.image("fleet-list-and-detail-narrow-empty");

    w.key(ui_toolkit::Key::Escape);
    ASSERT_TRUE(w.click("alpha", AccessRole::Button)) << "the host's name in the list";
    w.frames(3);
    ASSERT_TRUE(fleet.focused_host);
    EXPECT_TRUE(w.node("모니터링 탭 열기", AccessRole::Button)) << "the clicked server's detail";
    EXPECT_EQ(std::ranges::count(w.labels(AccessRole::Button), std::string("닫기")), 1);
    w.image("fleet-list-and-detail-narrow");
}

TEST(FleetPage, OverviewShowsNoPanelAtAnyWidth) {
    FleetPageWindow w({1400, 600});
    const auto host = w.add_host("alpha", "10.0.0.1");
    w.fleet().focused_host = host;
    w.fleet().detail_open = true;
    for (const float width : {1400.0f, 900.0f}) {
        w.page_width = width;
        w.frames();
        EXPECT_FALSE(w.node("서버 모니터링", AccessRole::Label)) << width;
        EXPECT_FALSE(w.node("모니터링 탭 열기", AccessRole::Button)) << width;
    }
}

TEST(FleetPage, DeletingAHostDropsItsMonitorTickSourceAndFocusTheNextFrame) {
    FleetPageWindow w({1400, 600});
    const auto kept = w.add_host("alpha", "10.0.0.1");
    const auto gone = w.add_host("beta", "10.0.0.2");
    const auto kept_index = w.connect(kept, "alpha");
    const auto gone_index = w.connect(gone, "beta");
    w.collect(kept, kept_index, 10, 10, 10);
    w.collect(gone, gone_index, 20, 20, 20);
    auto& monitoring = w.app->monitoring;
    monitoring.fleet.selected_hosts = {kept, gone};
    monitoring.collection_sources[gone] = w.app->session_registry.sessions[gone_index].session_id;
    monitoring.collection_sources[kept] = w.app->session_registry.sessions[kept_index].session_id;
    monitoring.fleet.focused_host = gone;
    monitoring.fleet.detail_open = true;
    monitoring.fleet.views.presentation.layout = LayoutMode::Detail;
    w.frames();
    EXPECT_TRUE(w.node("beta", AccessRole::Label)) << "the panel shows the focused host";

    std::erase_if(w.app->vault_view.hosts, [&](const auto& host) { return host.id == gone; });
    w.frame();
    EXPECT_EQ(monitoring.monitors.size(), 1u);
    EXPECT_TRUE(monitoring.monitors.contains(kept));
    EXPECT_EQ(monitoring.fleet.selected_hosts, (std::set<vorlinth_domain::Uuid>{kept}));
    EXPECT_FALSE(monitoring.collection_sources.contains(gone));
    EXPECT_TRUE(monitoring.collection_sources.contains(kept));
    EXPECT_FALSE(monitoring.fleet.focused_host);
    EXPECT_FALSE(monitoring.fleet.detail_open);
    w.frames();
    EXPECT_TRUE(w.node("서버를 선택하세요", AccessRole::Label));
}

TEST(FleetPage, ThresholdsOutOfRangeAreForcedIntoOneToAHundredFirst) {
    FleetPageWindow w({1000, 400});
    auto& policy = w.app->monitoring.preferences.policy;
    policy = {.cpu = 0, .memory = 250, .disk = 90};
    w.frame();
    EXPECT_EQ(policy, (vorlinth_desktop_prefs::MonitorPolicy{.cpu = 1, .memory = 100, .disk = 90}));
}

TEST(FleetPage, TheSummaryChipsMoveOutOfTheToolbarBelowItsWidth) {
    FleetPageWindow w({1000, 400});
    w.add_host("alpha", "10.0.0.1");
    const auto chip_top = [&] {
        const auto* chip = w.node("전체 1", AccessRole::SelectableLabel);
        return chip ? std::optional(chip->rect.min.y) : std::nullopt;
    };
    w.page_width = 744;
    w.frames();
    ASSERT_TRUE(chip_top());
    EXPECT_LT(*chip_top(), 44) << "in the toolbar";
    w.page_width = 719.9f;
    w.frames();
    ASSERT_TRUE(chip_top());
    EXPECT_GT(*chip_top(), 44) << "in their own row under the toolbar";
    w.page_width = 730;
    w.frames();
    EXPECT_FALSE(chip_top()) << "between the two widths neither place has room";
}

TEST(FleetPage, AnEmptyInventoryShowsTheToolbarAndNoItems) {
    for (const bool dark : {false, true}) {
        FleetPageWindow w({1200, 500}, dark);
        w.frames();
        EXPECT_TRUE(w.node("항목이 없습니다", AccessRole::Label));
        EXPECT_TRUE(w.node("필터", AccessRole::Button));
        EXPECT_TRUE(w.node("새로 고침", AccessRole::Button));
        EXPECT_TRUE(w.node("보기", AccessRole::Button));
        w.image(std::string("fleet-page-empty-") + (dark ? "dark" : "light"));
    }
}

// The saved views menu opens over the view popup it belongs to: its first
// entries lie over the popup, and a click there applies the view. The
// filter popup's sort drop-down likewise. Both stay inside the window.
TEST(FleetPage, TheViewPopupsMenusOpenAboveItAndTheirEntriesApply) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        FleetPageWindow w({1000, 600}, dark);
        w.add_host("web-1", "10.0.0.1");
        w.add_host("db-1", "10.0.0.2");
        auto& fleet = w.fleet();
        for (const char* name : {"웹 서버", "데이터베이스"}) {
            auto snapshot = vorlinth_monitoring::build_view_snapshot(w.app->monitoring);
            snapshot.query.search = name == std::string("웹 서버") ? "web" : "db";
            ASSERT_TRUE(vorlinth_monitoring::save_new_view(fleet.views, name, snapshot));
        }
        fleet.views.active.reset();
        w.frames();
        ASSERT_TRUE(w.click("보기", AccessRole::Button));
        w.frames(2);
        ASSERT_TRUE(w.click("저장된 보기", AccessRole::Button));
        w.frames(3);
        const auto* popup_button = w.node("저장된 보기", AccessRole::Button);
        const auto* first = w.node("웹 서버");
        ASSERT_TRUE(popup_button && first);
        EXPECT_LE(first->rect.max.x, 1000) << "inside the window";
        w.image(std::string("fleet-saved-views-menu-") + (dark ? "dark" : "light"));
        w.click(first->rect.center());
        w.frames(2);
        ASSERT_TRUE(fleet.views.active);
        EXPECT_EQ(fleet.views.saved[0].id, *fleet.views.active) << "the click reached the menu's entry";
        EXPECT_EQ(w.app->monitoring.preferences.search, "web");

        ASSERT_TRUE(w.click("필터", AccessRole::Button));
        w.frames(2);
        const auto* sort = w.node("확인 필요 서버", AccessRole::ComboBox);
        ASSERT_TRUE(sort);
        w.click(sort->rect.center());
        w.frames(3);
        // The Updated column is hidden by default: the label is the list's.
        const auto* by_update = w.node("마지막 갱신");
        ASSERT_TRUE(by_update);
        w.image(std::string("fleet-sort-menu-") + (dark ? "dark" : "light"));
        w.click(by_update->rect.center());
        w.frames(2);
        EXPECT_EQ(w.app->monitoring.preferences.sort, vorlinth_desktop_prefs::Sort::Updated);
    }
}

// The view popup holds its rows whole in every language and theme: the
// English row of "Columns", "Group by group" and "Saved views" is wider than
// the Korean one, and its last button is not cut at the popup's edge.
TEST(FleetPage, TheViewPopupsRowsFitWholeInEveryLanguage) {
    for (const auto language : {vorlinth_i18n::UiLanguage::Ko, vorlinth_i18n::UiLanguage::En}) {
        const testing::UiLanguageScope scope(language);
        for (const bool dark : {false, true}) {
            const std::string name = std::string("fleet-view-popup-") +
                                     (language == vorlinth_i18n::UiLanguage::En ? "en-" : "ko-") +
                                     (dark ? "dark" : "light");
            SCOPED_TRACE(name);
            FleetPageWindow w({1000, 600}, dark);
            w.add_host("web-1", "10.0.0.1");
            w.frames();
            ASSERT_TRUE(w.click(vorlinth_i18n::translate_current("보기"), AccessRole::Button));
            w.frames(3);
            const auto* saved = w.node(vorlinth_i18n::translate_current("저장된 보기"), AccessRole::Button);
            ASSERT_NE(saved, nullptr);
            const auto check = w.check_labels();
            EXPECT_TRUE(check.cut.empty()) << ::testing::PrintToString(check.cut);
            for (const float scale : {1.0f, 1.5f, 2.0f})
                w.image(name + "-" + std::to_string(static_cast<int>(scale * 10)), scale);
        }
    }
}

// At twice the scale (the program's 1180-point window, 2360 pixels) with
// the detail panel docked, the list keeps every column whole, left of the
// action buttons: no caption cut to its first letter, no RX / TX under
// "연결".
TEST(FleetPage, AtTwiceTheScaleTheDockedPanelLeavesTheTableItsColumns) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        FleetPageWindow w({2360, 1520}, dark);
        w.zoom(2);
        w.page_width = 1180;
        fleet_page_thirty(w);
        auto& fleet = w.fleet();
        fleet.views.presentation.layout = LayoutMode::Detail;
        fleet.focused_host = w.app->vault_view.hosts[2].id;
        fleet.detail_open = true;
        w.frames(4);
        w.image(std::string("fleet-page-2x-detail-") + (dark ? "dark" : "light"));
        // The table's nodes come before the panel's.
        const auto first = [&](std::string_view label, AccessRole role) -> const ui_toolkit::AccessNode* {
            for (const auto& n : w.access())
                if (n.label == label && n.role == role) return &n;
            return nullptr;
        };
        const auto* network = first("RX / TX", AccessRole::Label);
        const auto* disk = first("최대 디스크", AccessRole::Label);
        const auto* connect = first("연결", AccessRole::Button);
        ASSERT_TRUE(network && disk && connect);
        EXPECT_LE(network->rect.max.x, connect->rect.min.x) << "the last column ends left of the action buttons";
        EXPECT_GT(disk->rect.width(), 50) << "the caption is whole";
    }
}

TEST(FleetPage, Screenshots) {
    for (const bool dark : {false, true}) {
        const std::string tone = dark ? "dark" : "light";
        {
            FleetPageWindow w({1400, 800}, dark);
            fleet_page_thirty(w);
            auto& fleet = w.fleet();
            fleet.views.presentation.layout = LayoutMode::Detail;
            fleet.views.presentation.detail_width = 360;
            fleet.focused_host = w.app->vault_view.hosts[2].id;
            fleet.detail_open = true;
            w.frames(4);
            EXPECT_TRUE(w.node("모니터링 탭 열기", AccessRole::Button));
            w.image("fleet-page-wide-" + tone);

            ASSERT_TRUE(w.click("필터", AccessRole::Button));
            w.frames(2);
            EXPECT_TRUE(w.node("내림차순", AccessRole::CheckBox));
            w.image("fleet-page-filter-" + tone);
        }
        {
            FleetPageWindow w({900, 700}, dark);
            fleet_page_thirty(w);
            auto& fleet = w.fleet();
            fleet.views.presentation.layout = LayoutMode::Detail;
            fleet.focused_host = w.app->vault_view.hosts[0].id;
            fleet.detail_open = true;
            fleet.bulk_results = {{true, w.app->vault_view.hosts[0].id, "수집 시작"},
                                  {false, w.app->vault_view.hosts[1].id, "연결 없음"}};
            w.frames(4);
            EXPECT_TRUE(w.node("서버 모니터링", AccessRole::Label));
            w.image("fleet-page-narrow-" + tone);
            ASSERT_TRUE(w.click("적용: 1 / 2", AccessRole::Button));
            w.frames(2);
            EXPECT_TRUE(w.node("web-02 · 제외 · 연결 없음", AccessRole::Label));
            w.image("fleet-page-bulk-" + tone);
        }
    }
}

}  // namespace
}  // namespace vorlinth_desktop
