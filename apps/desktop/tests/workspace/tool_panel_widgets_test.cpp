// The tool panel's small painted widgets and the status strip's two, drawn
// headless and read back in pixels: where a row's label starts and ends,
// the single-area thumbnail, an empty section's count, the text cell's
// least width and the separator's one physical pixel.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "desktop_test_support.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/shell/status_widgets.hpp"
#include "vorlinth_desktop/workspace/tool_panel.hpp"
#include "widget_shot.hpp"

namespace vorlinth_desktop {
namespace tool_panel_widgets_test {

using testing::WidgetShot;
using testing::widget_shot;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// The first and last columns in [from, to) of the row `y` that are not the panel.
std::pair<int, int> painted_span(const WidgetShot& shot, int y, int from, int to) {
    int first = -1;
    int last = -1;
    for (int x = from; x < to; ++x) {
        if (shot.image.pixel(x, y) == shot.palette.bg_panel) continue;
        if (first < 0) first = x;
        last = x;
    }
    return {first, last};
}

// Columns painted anywhere in the rows [y0, y1): the label's ink.
std::vector<bool> inked_columns(const WidgetShot& shot, int y0, int y1) {
    std::vector<bool> inked(static_cast<std::size_t>(shot.image.width), false);
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < shot.image.width; ++x)
            if (!(shot.image.pixel(x, y) == shot.palette.bg_panel)) inked[static_cast<std::size_t>(x)] = true;
    return inked;
}

// The rows of a 26-point list row that hold its text and marks.
int row_top(const WidgetShot& shot) { return static_cast<int>(shot.taken.min.y) + 5; }
int row_bottom(const WidgetShot& shot) { return static_cast<int>(shot.taken.max.y) - 5; }

int first_inked(const std::vector<bool>& inked, int from) {
    for (int x = from; x < static_cast<int>(inked.size()); ++x)
        if (inked[static_cast<std::size_t>(x)]) return x;
    return -1;
}

TEST(PanelListRow, TheLabelStartsAfterTheDotAndTheMarkAndEndsBeforeTheSecondaryText) {
    // A label of capitals starts with ink at its left edge (within a point).
    vorlinth_workspace::ToolPanelRow plain{.label = "HHHH", .detail = {}, .dot = std::nullopt, .key = {}, .icon = {}};
    const auto bare = widget_shot([&](ui_toolkit::Ui& ui) { return panel_list_row(ui, plain, false, false, false, false).rect; });
    const int bare_start = first_inked(inked_columns(bare, row_top(bare), row_bottom(bare)), 0);
    EXPECT_GE(bare_start, 22);
    EXPECT_LE(bare_start, 23) << "22 points in without dot and mark";

    vorlinth_workspace::ToolPanelRow marked = plain;
    marked.dot = 16;
    marked.icon = {vorlinth_workspace::RowIcon::Kind::App,
                   std::to_underlying(vorlinth_app_widgets::AppIcon::PanelRight)};
    const auto both = widget_shot([&](ui_toolkit::Ui& ui) { return panel_list_row(ui, marked, false, false, false, false).rect; });
    const auto ink = inked_columns(both, row_top(both), row_bottom(both));
    // The dot centred at 22, the mark at 40 (within its 14-point box), the label from 56.
    EXPECT_TRUE(ink[22]) << "the dot";
    EXPECT_EQ(first_inked(ink, 50) >= 56 && first_inked(ink, 50) <= 57, true) << first_inked(ink, 50);

    // A long label is cut before the secondary text with 8 points to spare;
    // the one-stroke "I" makes each glyph one run of ink.
    vorlinth_workspace::ToolPanelRow crowded = plain;
    crowded.label = std::string(120, 'I');
    crowded.detail = "I";
    const auto cut = widget_shot([&](ui_toolkit::Ui& ui) { return panel_list_row(ui, crowded, false, false, false, false).rect; });
    const auto cut_ink = inked_columns(cut, row_top(cut), row_bottom(cut));
    int detail_start = 399;
    while (detail_start > 0 && !cut_ink[static_cast<std::size_t>(detail_start)]) --detail_start;
    EXPECT_GE(detail_start, 390) << "the secondary text ends 6 points from the right edge";
    while (detail_start > 0 && cut_ink[static_cast<std::size_t>(detail_start - 1)]) --detail_start;
    int label_end = detail_start - 1;
    while (label_end > 0 && !cut_ink[static_cast<std::size_t>(label_end)]) --label_end;
    ASSERT_GT(label_end, 100) << "the label fills the row up to its cut";
    // Anti-aliasing may reach one column past a glyph's box.
    EXPECT_LE(label_end, detail_start - 7) << "the label ends 8 points before the secondary text";
    testing::keep_screenshot(cut.image, "panel-list-row-cut");
}

TEST(ArrangementThumbnail, TheSingleAreaIsTheFrameAloneAndColumnsAddOneRule) {
    const auto frame_only = widget_shot([&](ui_toolkit::Ui& ui) {
        const Rect cell = ui.allocate({60, 40});
        auto painter = ui.painter();
        arrangement_thumbnail(painter, cell, workspace_records::Arrangement::Single, ui_toolkit::Color::rgb(200, 0, 0));
        return cell;
    });
    // The frame spans 16..44 across and 11..29 down inside the 60 x 40 cell.
    const auto across = painted_span(frame_only, 20, 0, 60);
    EXPECT_EQ(across.first, 16);
    EXPECT_EQ(across.second, 43);
    EXPECT_EQ(painted_span(frame_only, 20, 18, 42).first, -1) << "nothing inside the frame";
    const auto columns = widget_shot([&](ui_toolkit::Ui& ui) {
        const Rect cell = ui.allocate({60, 40});
        auto painter = ui.painter();
        arrangement_thumbnail(painter, cell, workspace_records::Arrangement::Columns, ui_toolkit::Color::rgb(200, 0, 0));
        return cell;
    });
    EXPECT_EQ(painted_span(columns, 20, 18, 42).first, 30) << "the middle rule at 16 + 14";
}

TEST(SectionRow, AnEmptySectionShowsTheCountZero) {
    const auto zero = widget_shot([&](ui_toolkit::Ui& ui) { return section_row(ui, "열린 세션", 0, true).rect; });
    // The count's ink ends 8 points before the right edge.
    const auto ink = inked_columns(zero, 4, 22);
    int last = -1;
    for (int x = 0; x < 400; ++x)
        if (ink[static_cast<std::size_t>(x)]) last = x;
    EXPECT_GE(last, 400 - 8 - 2);
    EXPECT_LT(last, 400 - 8);
    int first = last;
    while (first > 0 && ink[static_cast<std::size_t>(first - 1)]) --first;
    EXPECT_LE(last - first, 8) << "one digit";
}

TEST(StatusWidgets, AnEmptyTextCellIsNinetySixPointsWideAndTheSeparatorOnePhysicalPixel) {
    const auto cell = widget_shot([&](ui_toolkit::Ui& ui) { return status_text_cell(ui, "").rect; });
    EXPECT_FLOAT_EQ(cell.taken.width(), 96);
    EXPECT_FLOAT_EQ(cell.taken.height(), 60);
    for (const float zoom : {1.0f, 2.0f}) {
        const auto shot = widget_shot(
            [&](ui_toolkit::Ui& ui) {
                ui.allocate({10.3f, 0});
                ui.set_horizontal(true);
                const Rect before = ui.available();
                status_separator(ui);
                return Rect{before.min, {before.min.x + 1, before.max.y}};
            },
            false, {40, 20}, zoom);
        int painted = 0;
        for (int x = 0; x < shot.image.width; ++x) {
            const auto p = shot.image.pixel(x, shot.image.height / 2);
            if (!(p == shot.palette.bg_panel)) {
                ++painted;
                EXPECT_EQ(p, shot.palette.separator) << "a whole pixel of the separator colour at " << zoom;
            }
        }
        EXPECT_EQ(painted, 1) << zoom;
    }
}

}  // namespace tool_panel_widgets_test
}  // namespace vorlinth_desktop
