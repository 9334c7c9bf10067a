// The fleet views' shared cells painted headless: the status cell's text
// and colour, the percentage cell's value, bar and size, and the chips'
// clicks.
#include "vorlinth_desktop/monitoring/fleet/fleet_cells.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>

#include "fleet_shot.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/application.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_desktop_prefs::Status;
using vorlinth_monitoring::AttentionReason;
using vorlinth_monitoring::FleetRow;

using testing::FleetShot;

// A body in a window of 400 x 120 points.
FleetShot fleet_cells_shot(const std::string& name, const std::function<void(ui_toolkit::Ui&)>& body,
                           const testing::FleetShotInput& input = {}) {
    return testing::fleet_shot("fleet-cells-" + name, {400, 120}, body, input);
}

// Counts exact matches. Blended pixels at a glyph's edge do not equal the colour, so a caller
// should ask for a minimum, as the test below does with 20, and not for an exact number.
int fleet_cells_pixels(const ui_toolkit::Image& image, ui_toolkit::Color colour) {
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

TEST(FleetCellsPainted, APausedStaleRowIsOneAmberText) {
    FleetRow row;
    row.status = Status::Paused;
    row.stale = true;
    const auto shot = fleet_cells_shot("status-paused-stale", [&](ui_toolkit::Ui& ui) { fleet_status_cell(ui, row); });
    const auto* label = testing::fleet_shot_node(shot, ui_toolkit::AccessRole::Label, "일시정지 · 갱신 지연");
    ASSERT_TRUE(label);
    EXPECT_FLOAT_EQ(label->rect.height(), 16);
    EXPECT_GT(fleet_cells_pixels(shot.image, kestrune_ui_kit::builtin_light_palette().warning), 20) << "in amber";

    FleetRow noticed;
    noticed.status = Status::Collecting;
    // Two reasons are given and the label names the first alone: CPU, without the disk.
    noticed.attention = {AttentionReason::Cpu, AttentionReason::Disk};
    const auto reasons = fleet_cells_shot("status-reasons", [&](ui_toolkit::Ui& ui) { fleet_status_cell(ui, noticed); });
    EXPECT_TRUE(testing::fleet_shot_node(reasons, ui_toolkit::AccessRole::Label, "주의 · CPU"));
}

TEST(FleetCellsPainted, ThePercentCellsValueBarAndSize) {
    struct Case {
        const char* name;
        std::optional<double> percent;
        const char* text;
        // The bar's expected value, where empty means that there must be no bar. 150 % is held at
        // 1.0 and -5 % at 0.0, while the text keeps the number as given.
        std::optional<float> share;
    };
    const Case cases[] = {
        {"over-full", 150, "150.0%", 1.0f},
        {"negative", -5, "-5.0%", 0.0f},
        {"none", std::nullopt, "\u2014", std::nullopt},
    };
    std::vector<float> heights;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float height = 0;
        float width = 0;
        const auto shot = fleet_cells_shot(std::string("percent-") + c.name, [&](ui_toolkit::Ui& ui) {
            // Drawing moves the top of the free area down, so the difference is the height the
            // cell took. The values are assigned, not summed, so if the body is drawn for several
            // frames the last one counts.
            const float top = ui.available().min.y;
            percent_bar_cell(ui, c.percent, false);
            height = ui.available().min.y - top;
            width = ui.available().width();
        });
        EXPECT_TRUE(testing::fleet_shot_node(shot, ui_toolkit::AccessRole::Label, c.text));
        const auto* bar = testing::fleet_shot_node(shot, ui_toolkit::AccessRole::ProgressBar);
        // Checks both directions: a missing bar fails the two cases with a value, and a stray bar
        // fails the one without.
        ASSERT_EQ(bar != nullptr, c.share.has_value());
        if (bar) {
            EXPECT_EQ(bar->value, c.share);
            EXPECT_FLOAT_EQ(bar->rect.width(), 110) << "the cell stops at 110 points in a wide column";
        }
        heights.push_back(height);
        (void)width;
    }
    // The heights follow the order of the cases: index 0 is the 150 % cell and index 2 the cell
    // without a value.
    EXPECT_NEAR(heights[0] - heights[2], 6, 0.01) << "no value: 6 points lower";
}

TEST(FleetCellsPainted, AChipClickSetsStatusAndAttentionOnly) {
    vorlinth_desktop_prefs::MonitorConsole query;
    // A status is set beforehand to show that the attention chip clears it, and the search text to
    // show that the click leaves it alone.
    query.status = Status::Offline;
    query.search = "kept";
    std::vector<FleetRow> rows(3);
    rows[0].attention = {AttentionReason::Cpu};
    const auto shot = fleet_cells_shot(
        "chips",
        [&](ui_toolkit::Ui& ui) {
            ui.set_horizontal(true);
            fleet_summary_chips(ui, rows, query);
        },
        [&](ui_toolkit::Application& app, ui_toolkit::WindowHandle window) {
            testing::fleet_shot_click(app, window, "확인 필요 서버 1");
            // Steps once more after the click, so that the selected flags read from the shot
            // reflect the changed query.
            app.step(true);
        });
    EXPECT_FALSE(query.status);
    EXPECT_TRUE(query.attention_only);
    EXPECT_EQ(query.search, "kept");
    // Three rows, one of them with a reason, give the captions' 3 and 1.
    const auto* all = testing::fleet_shot_node(shot, ui_toolkit::AccessRole::SelectableLabel, "전체 3");
    ASSERT_TRUE(all) << "the counts cover every row";
    EXPECT_EQ(all->selected, false);
    const auto* attention = testing::fleet_shot_node(shot, ui_toolkit::AccessRole::SelectableLabel, "확인 필요 서버 1");
    ASSERT_TRUE(attention);
    EXPECT_EQ(attention->selected, true);
    EXPECT_EQ(sort_caption(vorlinth_desktop_prefs::Sort::Memory), "RAM");
    EXPECT_EQ(sort_caption(vorlinth_desktop_prefs::Sort::Disk), "최대 디스크");
}

// The toolbar row drawn in a region `width` points wide, told the toolbar
// is `toolbar_width` wide.
FleetShot fleet_toolbar_shot(const std::string& name, float width, float toolbar_width,
                             vorlinth_desktop_prefs::MonitorConsole& query, std::span<const FleetRow> rows) {
    // The region's width and the toolbar width go in separately, so a case can decide whether the
    // chips appear without changing the space left for the search field.
    return fleet_cells_shot(name, [&](ui_toolkit::Ui& ui) {
        const auto area = ui_toolkit::Rect::from_min_size(ui.available().min, {width, 40});
        ui.child(area, ui.make_id("toolbar"), [&](ui_toolkit::Ui& row) {
            row.set_horizontal(true);
            fleet_toolbar_row(row, query, toolbar_width, 28, rows);
        });
    });
}

TEST(FleetCellsPainted, TheToolbarRowTakesTheChipsFrom720PointsAndBoundsTheSearchField) {
    vorlinth_desktop_prefs::MonitorConsole query;
    const std::vector<FleetRow> rows(2);
    struct Case {
        const char* name;
        float width;
        float toolbar_width;
        bool chips;
        float search_width;
    };
    // The expected search widths fit width - 3 * 28 - 24, held between 80 and 240: 390 leaves 282
    // and is cut to 240, 150 leaves 42 and is raised to 80, 250 leaves 142 and stays. The chips
    // depend on the toolbar width instead, where 720 is in and 719.9 is out.
    const Case cases[] = {
        {"at-720", 390, 720, true, 240},
        {"below-720", 390, 719.9f, false, 240},
        {"narrow", 150, 719.9f, false, 80},
        {"middle", 250, 719.9f, false, 250 - 3 * 28 - 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shot = fleet_toolbar_shot(std::string("toolbar-") + c.name, c.width, c.toolbar_width, query, rows);
        EXPECT_EQ(testing::fleet_shot_node(shot, ui_toolkit::AccessRole::SelectableLabel, "전체 2") != nullptr, c.chips);
        const auto* search = testing::fleet_shot_node(shot, ui_toolkit::AccessRole::TextField);
        ASSERT_TRUE(search);
        EXPECT_NEAR(search->rect.width(), c.search_width, 0.5);
    }
}

TEST(FleetCellsPainted, TheWrappedSummaryRowBreaksWhereTheNextChipWouldNotFit) {
    vorlinth_desktop_prefs::MonitorConsole query;
    const std::vector<FleetRow> rows(1);
    float used = 0;
    const auto shot = fleet_cells_shot("chips-wrapped", [&](ui_toolkit::Ui& ui) {
        const auto area = ui_toolkit::Rect::from_min_size(ui.available().min, {190, 110});
        ui.child(area, ui.make_id("summary"), [&](ui_toolkit::Ui& inner) {
            // Measured on the child, since that is the Ui the chips are drawn in and whose free
            // area they move down.
            const float top = inner.available().min.y;
            fleet_wrapped_summary_chips(inner, rows, query);
            used = inner.available().min.y - top;
        });
    });
    std::vector<ui_toolkit::Rect> chips;
    for (const auto& node : shot.access)
        if (node.role == ui_toolkit::AccessRole::SelectableLabel) chips.push_back(node.rect);
    // Must stop the test on a wrong count, because the code below reads the first and the last
    // chip.
    ASSERT_EQ(chips.size(), 4u);
    float lines = 1;
    for (std::size_t i = 1; i < chips.size(); ++i) {
        EXPECT_LE(chips[i].max.x, chips[0].min.x + 190 + 0.5f) << "within the row's width";
        // The chips are compared in the order they are listed, so a top edge lower than the
        // previous chip's marks a new line.
        if (chips[i].min.y > chips[i - 1].min.y) {
            ++lines;
            EXPECT_FLOAT_EQ(chips[i].min.x, chips[0].min.x) << "a new line starts at the left";
        }
    }
    EXPECT_GT(lines, 1) << "190 points hold fewer than four chips";
    // Lines of 28 points with 2 points between them: two lines give 58, three give 88.
    const float height = lines * 28 + (lines - 1) * 2;
    EXPECT_FLOAT_EQ(chips.back().max.y - chips[0].min.y, height);
    EXPECT_GE(used, height) << "the row takes the height of its lines";
    // Some spacing may follow the last line, but less than 9 points: with two lines the row takes
    // from 58 up to just under 67.
    EXPECT_LT(used, height + 9);
}

}  // namespace
}  // namespace vorlinth_desktop
