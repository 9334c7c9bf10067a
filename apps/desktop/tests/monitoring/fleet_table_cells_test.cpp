// The fleet table's cells painted headless: the check box's marks and
// clicks, the host cell's two texts, the value cells' texts and warning
// colour, the row action by status and the connect hint.
#include "vorlinth_desktop/monitoring/fleet/table/table_cells.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "fleet_shot.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/application.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_desktop_prefs::Column;
using vorlinth_desktop_prefs::Status;
using vorlinth_monitoring::AttentionReason;
using vorlinth_monitoring::FleetRow;
using vorlinth_monitoring::RowAction;

using testing::FleetShot;

// A body in a window of `width` x 80 points.
FleetShot table_cells_shot(const std::string& name, float width, const std::function<void(ui_toolkit::Ui&)>& body,
                           const testing::FleetShotInput& input = {}) {
    // The prefix goes into the window title and the kept image's name, so a case called "dash" is
    // stored apart from other tests' shots.
    return testing::fleet_shot("fleet-table-cells-" + name, {width, 80}, body, input);
}

// Two parts: a real click checks the state and the change report, then still shots probe single
// pixels to tell which mark was painted.
TEST(FleetTableCellsPainted, ACheckBoxFlipsOnClickAndATrueValueWinsOverTheDash) {
    // Both live outside the body because it runs again for each frame: the box writes through
    // `value`, and `changes` sums the frames that report a change.
    bool value = false;
    int changes = 0;
    const auto clicked = table_cells_shot(
        "check-click", 200,
        [&](ui_toolkit::Ui& ui) { changes += fleet_check_box(ui, value, false, "web-1 선택").changed; },
        [&](ui_toolkit::Application& app, ui_toolkit::WindowHandle window) {
            // The helper moves, presses and releases in separate frames, and finds the box by its
            // accessible label.
            testing::fleet_shot_click(app, window, "web-1 선택");
            // One more frame after the release: a change reported twice would make `changes` 2,
            // and the access nodes read below come from this frame, drawn with the new value.
            app.step(true);
        });
    EXPECT_TRUE(value);
    EXPECT_EQ(changes, 1) << "changed only in the frame of the click";
    const auto* box = testing::fleet_shot_node(clicked, ui_toolkit::AccessRole::CheckBox, "web-1 선택");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->selected);
    // The pixel offsets used further down count on this 16 by 16 size.
    EXPECT_FLOAT_EQ(box->rect.width(), 16);
    EXPECT_FLOAT_EQ(box->rect.height(), 16);

    // The pixel 5 right and 8 down from the corner lies on the dash and off
    // the tick; 5 right and 10 down on the tick and off the dash.
    struct Case {
        const char* name;
        bool value;
        bool indeterminate;
        bool mark_on_dash;
        bool mark_on_tick;
    };
    // The first row sets both flags and expects only the tick, so a true value has to win over
    // `indeterminate`.
    const Case cases[] = {
        {"tick-over-dash", true, true, false, true},
        {"dash", false, true, true, false},
        {"empty", false, false, false, false},
    };
    // The shots set no theme of their own, so the expected colours are taken from the light
    // palette.
    const auto accent = kestrune_ui_kit::builtin_light_palette().accent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A local copy, since the box takes a value it can change while the cases are const.
        bool v = c.value;
        const auto shot = table_cells_shot(std::string("check-") + c.name, 200, [&](ui_toolkit::Ui& ui) {
            fleet_check_box(ui, v, c.indeterminate, "box");
        });
        const auto* node = testing::fleet_shot_node(shot, ui_toolkit::AccessRole::CheckBox, "box");
        ASSERT_TRUE(node);
        // The shot is taken at scale 1, so points serve as pixel coordinates once cut to whole
        // numbers.
        const int x = static_cast<int>(node->rect.min.x);
        const int y = static_cast<int>(node->rect.min.y);
        // 8 right and 13 down lies clear of both marks, so it shows the bare fill, which must
        // equal the accent exactly.
        EXPECT_EQ(shot.image.pixel(x + 8, y + 13) == accent, c.value || c.indeterminate) << "filled when marked";
        // Without the accent fill, the red threshold below could not tell a mark from the box's
        // own ground.
        if (!c.value && !c.indeterminate) continue;
        // The marks are much redder than the accent fill; a threshold instead of an exact colour
        // leaves room for blended edges.
        EXPECT_EQ(shot.image.pixel(x + 5, y + 8).r > 160, c.mark_on_dash);
        EXPECT_EQ(shot.image.pixel(x + 5, y + 10).r > 160, c.mark_on_tick);
    }
}

TEST(FleetTableCellsPainted, TheHostCellShowsTheAddressOnlyWhenItDiffersAndFits) {
    struct Case {
        const char* name;
        std::string host_name;
        std::string address;
        float width;
        const char* primary;
        bool address_shown;
    };
    const Case cases[] = {
        {"spaced", "  web   front  1 ", "  10.0.0.7 ", 400, "web front 1", true},
        {"blank-name", "   ", " 10.0.0.8 ", 400, "10.0.0.8", false},
        {"same-text", " 10.0.0.9 ", "10.0.0.9", 400, "10.0.0.9", false},
        {"narrow", "web-front-one", "10.0.0.7", 110, "web-front-one", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FleetRow row;
        row.name = c.host_name;
        row.address = c.address;
        const auto shot = table_cells_shot(std::string("host-") + c.name, c.width, [&](ui_toolkit::Ui& ui) {
            fleet_host_cell(ui, row);
        });
        // The lookup matches the label exactly, so it also proves the cleaned-up text.
        const auto* name = testing::fleet_shot_node(shot, ui_toolkit::AccessRole::Button, c.primary);
        ASSERT_TRUE(name);
        // The address is drawn after the name in the muted colour.
        const auto muted = kestrune_ui_kit::builtin_light_palette().text_faint;
        // Counts exact matches from the name's right edge to the window's, within the name's own
        // rows. Blended glyph edges don't count, but one solid pixel is enough.
        int muted_pixels = 0;
        for (int y = static_cast<int>(name->rect.min.y); y < static_cast<int>(name->rect.max.y); ++y)
            for (int x = static_cast<int>(name->rect.max.x); x < shot.image.width; ++x)
                muted_pixels += shot.image.pixel(x, y) == muted;
        EXPECT_EQ(muted_pixels > 0, c.address_shown);
    }
}

TEST(FleetTableCellsPainted, TheValueCellsTextsAndTheWarningFromTheRowsReasons) {
    // Network stays unset to get the dash, and 400 ms is cut down to "0s". CPU is the one reason
    // given, though 40 percent is an ordinary load.
    FleetRow row;
    row.group_name = "웹";
    row.age = std::chrono::milliseconds(400);
    row.cpu_percent = 40;
    row.disk_percent = 20;
    row.attention = {AttentionReason::Cpu};
    const auto shot = table_cells_shot("values", 400, [&](ui_toolkit::Ui& ui) {
        for (const Column column : {Column::Cpu, Column::Group, Column::Network, Column::Updated})
            fleet_cell(ui, row, column);
    });
    EXPECT_TRUE(testing::fleet_shot_node(shot, ui_toolkit::AccessRole::Label, "웹"));
    EXPECT_TRUE(testing::fleet_shot_node(shot, ui_toolkit::AccessRole::Label, "\u2014")) << "no network";
    EXPECT_TRUE(testing::fleet_shot_node(shot, ui_toolkit::AccessRole::Label, "0s")) << "under a second";
    const auto amber = kestrune_ui_kit::builtin_light_palette().warning;
    // The scan covers all four cells at once; the disk shot below shows that the colour is tied to
    // the matching reason.
    int amber_pixels = 0;
    for (int y = 0; y < shot.image.height; ++y)
        for (int x = 0; x < shot.image.width; ++x)
            amber_pixels += shot.image.pixel(x, y) == amber;
    EXPECT_GT(amber_pixels, 20) << "the CPU cell warns because the row's reasons name CPU";

    // The disk value is lower than the CPU's, but only the reasons decide.
    const auto calm = table_cells_shot("values-disk", 400, [&](ui_toolkit::Ui& ui) {
        // The row still carries its CPU reason, so a cell that warned on any reason at all would
        // show up here.
        fleet_cell(ui, row, Column::Disk);
    });
    int calm_amber = 0;
    for (int y = 0; y < calm.image.height; ++y)
        for (int x = 0; x < calm.image.width; ++x)
            calm_amber += calm.image.pixel(x, y) == amber;
    EXPECT_EQ(calm_amber, 0);
}

TEST(FleetTableCellsPainted, TheRowActionFollowsTheStatusAndIsReportedInTheClickFrameOnly) {
    struct Case {
        Status status;
        const char* label;
        RowAction action;
    };
    // Several statuses share an action: Delayed and Preparing both pause, Failed and Uncollected
    // both start.
    const Case cases[] = {
        {Status::Offline, "연결", RowAction::Connect},
        {Status::Delayed, "일시정지", RowAction::Pause},
        {Status::Preparing, "일시정지", RowAction::Pause},
        {Status::Paused, "계속", RowAction::Continue},
        {Status::Failed, "수집 시작", RowAction::Start},
        {Status::Uncollected, "수집 시작", RowAction::Start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FleetRow row;
        row.status = c.status;
        std::vector<RowAction> actions;
        // The status number names the shot because labels repeat among the cases, and one image
        // would overwrite another.
        const auto shot = table_cells_shot(
            std::string("action-") + std::to_string(static_cast<int>(c.status)), 200,
            [&](ui_toolkit::Ui& ui) {
                // Runs in every frame, so the list gathers each report, including one that comes
                // before or after the click.
                if (const auto action = row_action_button(ui, row)) actions.push_back(*action);
            },
            [&](ui_toolkit::Application& app, ui_toolkit::WindowHandle window) {
                // If no node has the label, the helper's assertion ends only the helper; the
                // button check below then stops the test.
                testing::fleet_shot_click(app, window, c.label);
                app.step(true);
            });
        const auto* button = testing::fleet_shot_node(shot, ui_toolkit::AccessRole::Button, c.label);
        ASSERT_TRUE(button);
        EXPECT_GE(button->rect.height(), 28);
        // Stops here on an empty list, since the next line reads the first entry.
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0], c.action);
    }
}

TEST(FleetTableCellsPainted, TheConnectHintWrapsInTheGivenColour) {
    const auto colour = kestrune_ui_kit::builtin_light_palette().text_faint;
    // Measured as how far the hint pushes down the top of the free area; each frame overwrites it,
    // so the last one counts.
    float height = 0;
    const auto shot = table_cells_shot("hint", 120, [&](ui_toolkit::Ui& ui) {
        const float top = ui.available().min.y;
        connect_hint(ui, colour);
        height = ui.available().min.y - top;
    });
    // Found by its whole sentence: wrapping must leave one label, not one for each line.
    const auto* hint = testing::fleet_shot_node(shot, ui_toolkit::AccessRole::Label, "호스트에 연결하면 수집을 시작할 수 있습니다.");
    ASSERT_TRUE(hint);
    EXPECT_LE(hint->rect.width(), 120);
    EXPECT_GT(height, 24) << "more than one line in a narrow area";
}

}  // namespace
}  // namespace vorlinth_desktop
