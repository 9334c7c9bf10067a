// The fleet table in a headless window with synthetic input on 30
// synthetic hosts: captions and select-all without rows, collapsed groups,
// the resize handles' range, Up and Down across groups, ticks and a bulk
// action, and the screenshots with their pinned columns.
#include "vorlinth_desktop/monitoring/fleet/table/fleet_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "fleet_shot.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/monitoring/fleet/fleet_cells.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_monitoring/fleet_summary.hpp"
#include "vorlinth_monitoring/fleet_table_layout.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;
using vorlinth_desktop_prefs::Column;
using vorlinth_desktop_prefs::Status;
using vorlinth_domain::Uuid;
using vorlinth_monitoring::FleetRow;

Uuid fleet_table_uuid(std::uint8_t first, std::uint8_t last) {
    Uuid id;
    id.bytes[0] = first;
    id.bytes[15] = last;
    return id;
}

// 30 hosts in three groups and none, every status, some values warning.
std::vector<FleetRow> fleet_table_hosts(std::size_t count = 30) {
    const std::optional<Uuid> groups[] = {fleet_table_uuid(0xA0, 1), fleet_table_uuid(0xA0, 2),
                                          fleet_table_uuid(0xA0, 3), std::nullopt};
    const char* group_names[] = {"운영", "스테이징", "개발", "그룹 없음"};
    const Status statuses[] = {Status::Collecting, Status::Paused,   Status::Offline,  Status::Delayed,
                               Status::Failed,     Status::Stopped,  Status::Preparing, Status::Uncollected};
    std::vector<FleetRow> rows(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto& row = rows[i];
        row.host_id = fleet_table_uuid(static_cast<std::uint8_t>(i + 1), 0);
        row.name = "web-" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1);
        row.address = "10.0.0." + std::to_string(i + 1);
        row.group = groups[i % 4];
        row.group_name = group_names[i % 4];
        row.status = statuses[i % 8];
        if (row.status != Status::Offline) {
            row.cpu_percent = static_cast<double>((i * 7) % 100);
            row.memory_percent = static_cast<double>((i * 13) % 100);
            row.disk_percent = static_cast<double>((i * 29) % 100);
            row.network = {{1024.0 * static_cast<double>(i), 512.0 * static_cast<double>(i)}};
            row.age = std::chrono::seconds(i % 5);
            if (i % 5 == 0) row.attention = {vorlinth_monitoring::AttentionReason::Cpu};
        }
    }
    return rows;
}

// The app, its table drawn at (10, 10) in a window of `size`, and the input
// of a user.
class FleetTableWindow : public testing::FleetInputWindow {
public:
    FleetTableWindow(ui_toolkit::Vec2 size, bool dark = false) : FleetInputWindow(dark) {
        app = testing::make_desktop_app(vorlinth_vault_service::VaultService::open(data_.path() / "vault.json"));
        open("fleet table", size, [this](ui_toolkit::Ui& ui) {
            const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
            ui.painter().rect(ui.screen_rect(), 0, palette.bg_panel);
            std::vector<const FleetRow*> shown;
            for (const auto& row : rows)
                shown.push_back(&row);
            const ui_toolkit::Rect area{{10, 10}, {ui.screen_rect().max.x - 10, ui.screen_rect().max.y - 10}};
            ui.child(area, ui.make_id("page"), [&](ui_toolkit::Ui& page) {
                if (before_table) before_table(page);
                show_fleet_table(*app, page, shown);
            });
        });
    }
    ~FleetTableWindow() {
        close();
        app->shutdown();
    }
    FleetTableWindow(const FleetTableWindow&) = delete;
    FleetTableWindow& operator=(const FleetTableWindow&) = delete;

    std::vector<ui_toolkit::AccessNode> nodes(AccessRole role, std::string_view label = {}) const {
        std::vector<ui_toolkit::AccessNode> found;
        for (const auto& n : access())
            if (n.role == role && (label.empty() || n.label == label)) found.push_back(n);
        return found;
    }
    std::optional<ui_toolkit::Rect> rect_of(AccessRole role, std::string_view label) const {
        const auto* node = testing::fleet_shot_node(access(), role, label);
        if (!node) return std::nullopt;
        return node->rect;
    }
    vorlinth_monitoring::FleetPageState& fleet() { return app->monitoring.fleet; }

    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app;
    std::vector<FleetRow> rows;
    std::function<void(ui_toolkit::Ui&)> before_table;

private:
    test_support::TempDir data_{"vorlinth-fleet-table"};
};

// The UI language for one test; Korean again afterwards.
struct FleetTableLanguage {
    explicit FleetTableLanguage(vorlinth_i18n::UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~FleetTableLanguage() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    FleetTableLanguage(const FleetTableLanguage&) = delete;
    FleetTableLanguage& operator=(const FleetTableLanguage&) = delete;
};

TEST(FleetTable, WithoutRowsEveryCaptionShowsAndSelectAllIsInert) {
    FleetTableWindow window({1100, 300});
    window.frames();
    for (const char* caption : {"호스트", "그룹", "상태", "CPU", "RAM", "최대 디스크", "RX / TX"})
        EXPECT_TRUE(window.rect_of(AccessRole::Label, caption)) << caption;
    const auto box = window.rect_of(AccessRole::CheckBox, "모두 선택");
    ASSERT_TRUE(box);
    EXPECT_EQ(window.nodes(AccessRole::CheckBox, "모두 선택").front().selected, false);
    window.click(box->center());
    EXPECT_TRUE(window.fleet().selected_hosts.empty());
    EXPECT_EQ(window.nodes(AccessRole::CheckBox, "모두 선택").front().selected, false);
    EXPECT_FALSE(window.rect_of(AccessRole::Label, "호스트에 연결하면 수집을 시작할 수 있습니다."));
}

// The lowest row of ink of a caption: where its letters stand. Pixels of
// `rect` (points) at `scale` that are not the header's ground.
int caption_ink_bottom(const ui_toolkit::Image& image, ui_toolkit::Rect rect, float scale) {
    const ui_toolkit::Color ground =
        image.pixel(static_cast<int>(rect.min.x * scale) - 2, static_cast<int>(rect.center().y * scale));
    int bottom = -1;
    for (int y = static_cast<int>(rect.min.y * scale); y < static_cast<int>(std::ceil(rect.max.y * scale)); ++y)
        for (int x = static_cast<int>(rect.min.x * scale); x < static_cast<int>(std::ceil(rect.max.x * scale)); ++x) {
            const auto c = image.pixel(x, y);
            const int contrast = std::abs(c.r - ground.r) + std::abs(c.g - ground.g) + std::abs(c.b - ground.b);
            if (contrast > 120) bottom = y;
        }
    return bottom;
}

// The header's Latin captions stand on the Hangul ones' baseline: a row of
// Latin letters only is laid out shorter than one with Hangul (which comes
// from a taller fallback font), and put by its top it stood about 2 points
// higher. At 1x, 1.5x and 2x, light and dark; "그룹" has no descender.
TEST(FleetTable, TheHeadersLatinAndHangulCaptionsShareABaseline) {
    for (const bool dark : {false, true}) {
        for (const float scale : {1.0f, 1.5f, 2.0f}) {
            SCOPED_TRACE(std::string(dark ? "dark " : "light ") + std::to_string(scale));
            FleetTableWindow window({1100, 300}, dark);
            window.frames();
            const auto group = window.rect_of(AccessRole::Label, "그룹");
            ASSERT_TRUE(group);
            const auto image = window.image(std::string("fleet-table-header-") + (dark ? "dark-" : "light-") +
                                                std::to_string(static_cast<int>(scale * 10)),
                                            scale);
            const int hangul = caption_ink_bottom(image, *group, scale);
            ASSERT_GE(hangul, 0);
            for (const char* latin : {"CPU", "RAM", "RX / TX"}) {
                const auto rect = window.rect_of(AccessRole::Label, latin);
                ASSERT_TRUE(rect) << latin;
                EXPECT_NEAR(caption_ink_bottom(image, *rect, scale), hangul, 1.4f * scale) << latin;
            }
        }
    }
}

TEST(FleetTable, GroupsCollapseByTheirRowsAndAllCollapsedLeavesOnlyGroupRows) {
    FleetTableWindow window({1000, 800});
    window.rows = fleet_table_hosts(12);
    window.fleet().views.presentation.grouped = true;
    window.frames();
    // Groups with an id first, by caption; the hosts without a group last.
    std::vector<std::string> groups;
    for (const auto& node : window.access())
        if (node.role == AccessRole::Button && node.label.find(" (") != std::string::npos) groups.push_back(node.label);
    EXPECT_EQ(groups, (std::vector<std::string>{"개발 (3)", "스테이징 (3)", "운영 (3)", "그룹 없음 (3)"}));
    EXPECT_FALSE(window.rect_of(AccessRole::Label, "그룹")) << "no Group column while grouped";
    EXPECT_TRUE(window.rect_of(AccessRole::CheckBox, "web-03"));

    // A click on "개발" hides its hosts from the next frame on.
    window.click(window.rect_of(AccessRole::Button, "개발 (3)")->center());
    EXPECT_TRUE(window.fleet().collapsed_groups.contains(fleet_table_uuid(0xA0, 3)));
    EXPECT_FALSE(window.rect_of(AccessRole::CheckBox, "web-03"));
    EXPECT_TRUE(window.rect_of(AccessRole::CheckBox, "web-02"));

    for (const auto& row : window.rows)
        window.fleet().collapsed_groups.insert(row.group);
    window.frames();
    EXPECT_EQ(window.nodes(AccessRole::CheckBox).size(), 0u) << "no host rows and no header";
    EXPECT_FALSE(window.rect_of(AccessRole::Label, "호스트"));
    EXPECT_EQ(window.nodes(AccessRole::Button).size(), 4u);
}

TEST(FleetTable, ResizeHandlesStopAtTheColumnsRangeAndADoubleClickRestoresTheDefault) {
    // Wide enough for a host column of 640 beside the others at their
    // widths: none gives way to fit.
    FleetTableWindow window({1500, 400});
    window.rows = fleet_table_hosts(4);
    window.frames();
    const auto host_caption = window.rect_of(AccessRole::Label, "호스트");
    ASSERT_TRUE(host_caption);
    // The host column ends 34 + 240 points right of the table's left edge.
    const ui_toolkit::Vec2 edge{10 + 34 + 240 - 1, host_caption->center().y};
    window.drag(edge, {edge.x + 600, edge.y});
    auto& columns = window.fleet().views.presentation.columns;
    EXPECT_FLOAT_EQ(columns.front().width, 640) << "the host column's maximum";
    window.frames();
    window.drag({10 + 34 + 640 - 1, edge.y}, {10, edge.y});
    EXPECT_FLOAT_EQ(columns.front().width, 120) << "its minimum";
    window.frames();
    // Network ends after host 120, group 110, status 180, three times 90.
    const auto network = std::ranges::find(columns, Column::Network, &vorlinth_desktop_prefs::ColumnPref::column);
    ASSERT_NE(network, columns.end());
    network->width = 250;
    window.frames();
    float right = 10 + 34;
    for (const auto& c : columns) {
        if (!c.visible) continue;
        right += c.width;
        if (c.column == Column::Network) break;
    }
    const ui_toolkit::Vec2 at{right - 1, edge.y};
    window.move(at);
    window.press(at, true);
    window.press(at, false);
    window.press(at, true);
    window.press(at, false);
    window.frames();
    EXPECT_FLOAT_EQ(network->width, 160) << "its default";
}

TEST(FleetTable, UpAndDownMoveTheFocusAcrossGroups) {
    FleetTableWindow window({1000, 600});
    window.rows = fleet_table_hosts(8);
    window.fleet().views.presentation.grouped = true;
    window.frames();
    // Display order: 개발 web-03 web-07, 스테이징 web-02 web-06, 운영 web-01
    // web-05, then the hosts without a group.
    window.click(window.rect_of(AccessRole::Button, "web-07")->center());
    EXPECT_EQ(window.fleet().focused_host, window.rows[6].host_id);
    window.key(ui_toolkit::Key::ArrowDown);
    EXPECT_EQ(window.fleet().focused_host, window.rows[1].host_id) << "into the next group";
    window.key(ui_toolkit::Key::ArrowDown);
    EXPECT_EQ(window.fleet().focused_host, window.rows[5].host_id);
    window.key(ui_toolkit::Key::ArrowUp);
    window.key(ui_toolkit::Key::ArrowUp);
    window.key(ui_toolkit::Key::ArrowUp);
    EXPECT_EQ(window.fleet().focused_host, window.rows[2].host_id);
    window.key(ui_toolkit::Key::ArrowUp);
    EXPECT_EQ(window.fleet().focused_host, window.rows[2].host_id) << "the first stays";
}

TEST(FleetTable, ARowActionWithoutASourceDoesNothing) {
    FleetTableWindow window({1000, 300});
    window.rows = fleet_table_hosts(5);
    window.frames();
    // web-05 failed: its action starts collecting, but nothing connects it.
    const auto buttons = window.nodes(AccessRole::Button, "수집 시작");
    ASSERT_FALSE(buttons.empty());
    const auto tab_before = window.app->current_tab.value.index();
    window.click(buttons.front().rect.center());
    EXPECT_TRUE(window.app->monitoring.monitors.empty());
    EXPECT_TRUE(window.app->monitoring.monitor_tabs.empty());
    EXPECT_EQ(window.app->current_tab.value.index(), tab_before);
    EXPECT_TRUE(window.app->workspace.shared->placement_events.empty());
}

TEST(FleetTable, TickedRowsShowTheBulkBarAndItsActionRecordsEveryHost) {
    FleetTableWindow window({1000, 500});
    window.rows = fleet_table_hosts(6);
    window.frames();
    for (const char* name : {"web-02", "web-04", "web-05"}) {
        window.click(window.rect_of(AccessRole::CheckBox, name)->center());
        window.frames(1);
    }
    EXPECT_EQ(window.fleet().selected_hosts.size(), 3u);
    EXPECT_TRUE(window.rect_of(AccessRole::Label, "3개 선택"));
    EXPECT_TRUE(window.nodes(AccessRole::CheckBox, "모두 선택").front().selected == false);
    window.click(window.rect_of(AccessRole::Button, "일시정지")->center());
    ASSERT_EQ(window.fleet().bulk_results.size(), 3u);
    for (const auto& result : window.fleet().bulk_results) {
        EXPECT_FALSE(result.applied);
        EXPECT_EQ(result.reason, "연결 없음");
    }
    EXPECT_EQ(window.fleet().bulk_results.front().host_id, window.rows[1].host_id) << "ascending ids";
    // Select-all ticks the rest; "선택 해제" clears them, the results stay.
    window.click(window.rect_of(AccessRole::CheckBox, "모두 선택")->center());
    EXPECT_EQ(window.fleet().selected_hosts.size(), 6u);
    window.click(window.rect_of(AccessRole::Button, "선택 해제")->center());
    EXPECT_TRUE(window.fleet().selected_hosts.empty());
    EXPECT_EQ(window.fleet().bulk_results.size(), 3u);
    window.frames();
    EXPECT_FALSE(window.rect_of(AccessRole::Label, "3개 선택"));
}

TEST(FleetTable, EveryHostOfflineShowsTheHintUnderTheRows) {
    FleetTableWindow window({1000, 400});
    window.rows = fleet_table_hosts(3);
    for (auto& row : window.rows)
        row.status = Status::Offline;
    window.frames();
    const auto hint = window.rect_of(AccessRole::Label, "호스트에 연결하면 수집을 시작할 수 있습니다.");
    ASSERT_TRUE(hint);
    EXPECT_GT(hint->min.y, window.rect_of(AccessRole::CheckBox, "web-03")->max.y);
    window.rows[1].status = Status::Paused;
    window.frames();
    EXPECT_FALSE(window.rect_of(AccessRole::Label, "호스트에 연결하면 수집을 시작할 수 있습니다."));
}

// Screenshots: 30 grouped hosts scrolled right, in both themes and both
// languages; nothing scrolled is drawn over the pinned columns.
TEST(FleetTable, ScrolledRightThePinnedColumnsStayAndCoverWhatScrolls) {
    struct Case {
        const char* name;
        bool dark;
        vorlinth_i18n::UiLanguage language;
    };
    const Case cases[] = {{"light-ko", false, vorlinth_i18n::UiLanguage::Ko},
                          {"dark-ko", true, vorlinth_i18n::UiLanguage::Ko},
                          {"light-en", false, vorlinth_i18n::UiLanguage::En},
                          {"dark-en", true, vorlinth_i18n::UiLanguage::En}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FleetTableLanguage language(c.language);
        FleetTableWindow window({720, 560}, c.dark);
        window.rows = fleet_table_hosts();
        window.fleet().views.presentation.grouped = true;
        // A network column dragged wide: the others give way down to their
        // floors (the host column to 160) and the table still scrolls.
        for (auto& column : window.fleet().views.presentation.columns)
            if (column.column == Column::Network) column.width = 420;
        window.fleet().focused_host = window.rows[6].host_id;
        window.fleet().table_scroll = {260, 120};
        window.frames(4);
        EXPECT_GT(window.fleet().table_scroll.x, 200) << "the content is wider than the window";
        const auto image = window.image(std::string("fleet-table-scrolled-") + c.name);
        // Host rows: their check boxes sit at the left edge, their action at
        // the right edge; just inside the pinned width and just left of the
        // action column only the row's own background shows.
        const auto boxes = window.nodes(AccessRole::CheckBox);
        int rows_checked = 0;
        for (const auto& box : boxes) {
            if (box.label == "모두 선택" || box.label == "Select all") continue;
            EXPECT_NEAR(box.rect.min.x, 10 + 4, 1) << box.label << " stays at the left";
            const int y = static_cast<int>(box.rect.center().y);
            const auto background = image.pixel(12, y);
            EXPECT_EQ(image.pixel(10 + 34 + 160 - 3, y), background) << box.label << " at the host column's edge";
            // The group captions scrolled under the check column.
            EXPECT_EQ(image.pixel(10 + 34 - 2, y), background) << box.label << " at the check column's edge";
            ++rows_checked;
        }
        EXPECT_GT(rows_checked, 5);
        // Every action control lies within the action column (the last 84
        // points before the scroll bar), the longer English "Connect" too,
        // and each ends at its right inset or, too wide for that, within the
        // column.
        // The pause buttons end at the column's right inset.
        const auto pauses = window.nodes(AccessRole::Button, vorlinth_i18n::translate_current("일시정지"));
        ASSERT_FALSE(pauses.empty());
        const float inset_edge = pauses.front().rect.max.x;
        for (const char* tip : {"수집 시작", "일시정지", "계속", "연결"})
            for (const auto& button : window.nodes(AccessRole::Button, vorlinth_i18n::translate_current(tip))) {
                EXPECT_GE(button.rect.min.x, inset_edge + 10 - 84 - 0.5f) << tip;
                // "Connect" is wider than the inset leaves: it may reach into
                // the right inset, never past the column.
                if (std::string_view(tip) == "연결") {
                    EXPECT_LE(button.rect.max.x, inset_edge + 10) << tip;
                    // Its outline shows whole: the right edge is not cut.
                    const int y = static_cast<int>(button.rect.center().y);
                    const int edge = static_cast<int>(button.rect.max.x);
                    bool outlined = false;
                    for (int x = edge - 2; x <= edge; ++x)
                        outlined |= image.pixel(x, y) != image.pixel(12, y);
                    EXPECT_TRUE(outlined) << tip << "'s right edge";
                } else
                    EXPECT_NEAR(button.rect.max.x, inset_edge, 0.5f) << tip;
            }
    }
}

TEST(FleetTable, ScreenshotsOfTheBulkBarAndANarrowPageWithTheWrappedChips) {
    for (const bool dark : {false, true}) {
        FleetTableWindow window({1000, 420}, dark);
        window.rows = fleet_table_hosts(8);
        for (const std::size_t i : {1, 3, 4})
            window.fleet().selected_hosts.insert(window.rows[i].host_id);
        window.frames(4);
        EXPECT_TRUE(window.rect_of(AccessRole::Label, "3개 선택"));
        const auto image = window.image(std::string("fleet-table-bulk-") + (dark ? "dark" : "light"));
        const auto palette = dark ? kestrune_ui_kit::builtin_dark_palette() : kestrune_ui_kit::builtin_light_palette();
        EXPECT_EQ(image.pixel(14, 14), palette.accent_soft) << "the bar in the selection colour";

        FleetTableWindow narrow({560, 420}, dark);
        narrow.rows = fleet_table_hosts(8);
        vorlinth_desktop_prefs::MonitorConsole query;
        narrow.before_table = [&](ui_toolkit::Ui& page) {
            ASSERT_TRUE(vorlinth_monitoring::fleet_wrapped_summary_shown(page.available().width()));
            fleet_wrapped_summary_chips(page, narrow.rows, query);
            page.add_space(8);
        };
        narrow.frames(4);
        EXPECT_TRUE(narrow.rect_of(AccessRole::SelectableLabel, "전체 8"));
        narrow.image(std::string("fleet-table-narrow-") + (dark ? "dark" : "light"));
    }
}

}  // namespace
}  // namespace vorlinth_desktop
