/*
 * Checks how the library's items are arranged and how the view toggles react, by drawing frames in
 * a test harness and comparing the resulting rectangles and shapes. The column count is tested as
 * plain arithmetic, and the grid test then relies on the same card widths. The item tests share a
 * fixture whose callback records where each item was placed, and the toggle test finds its
 * controls through their access labels. Clicks are queued on the harness first and take effect in
 * the frame drawn after them.
 */
#include "kestrune_ui_kit/library/library_items.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "../../../ui-toolkit/tests/fake_text.hpp"

namespace kestrune_ui_kit::library {
namespace {

// The count is the width divided by what one card needs, rounded down and held to 1..3. 1000 / 234
// is a little over 4 and still gives 3, and zero, negative and NaN widths give one column.
TEST(LibraryGrid, ColumnsByWidth) {
    struct Case {
        float width;
        std::size_t columns;
    };
    // Labels under 28 points: both buttons are 72 wide and a card needs 234.
    const Case cases[] = {{233, 1}, {234, 1}, {468, 2}, {702, 3}, {1000, 3}, {0, 1}, {-5, 1}, {NAN, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(grid_columns(c.width, 20, 27.5F), c.columns) << c.width;
    // A long label widens the card: 100 + 44 + 72 + 90 = 306.
    EXPECT_EQ(grid_columns(611, 100, 10), 1U);
    // 612 / 306 is exactly 2, so a width equal to the need is enough; one point less falls back to
    // one column.
    EXPECT_EQ(grid_columns(612, 100, 10), 2U);
}

struct LibraryFixture {
    ui_toolkit::testing::Harness h;
    settings::SettingsColors colors;
    LibraryTexts texts{"가져오기", "적용", "Grid", "List"};
    std::vector<std::string> ids;
    // Item index and the rectangle it got, in the order the items were drawn.
    std::vector<std::pair<std::size_t, ui_toolkit::Rect>> drawn;

    // Clears the record first, so drawn describes just the latest frame even when a test calls
    // this several times.
    ui_toolkit::FrameOutput show(bool grid, float width) {
        drawn.clear();
        return h.frame([&](ui_toolkit::Ui& ui) {
            ui.child({{0, 0}, {width, 2000}}, ui.make_id("lib"), [&](ui_toolkit::Ui& inner) {
                items(inner, colors, texts, grid, ids, [&](ui_toolkit::Ui& item, std::size_t i, bool) {
                    drawn.emplace_back(i, item.allocate({40, 20}));
                });
            });
        });
    }
};

// Counts path shapes over all layers. The hairlines are recognised by shape type alone, so any
// other path drawn in the frame would change the count.
std::size_t library_line_count(const ui_toolkit::FrameOutput& out) {
    std::size_t n = 0;
    for (const auto& layer : out.layers)
        for (const auto& s : layer.shapes)
            if (std::holds_alternative<ui_toolkit::PathShape>(s.shape)) ++n;
    return n;
}

// n rows have n - 1 lines: none for a single row and two for three rows.
TEST(LibraryList, HairlinesOnlyBetweenRows) {
    LibraryFixture f;
    f.ids = {"a"};
    EXPECT_EQ(library_line_count(f.show(false, 400)), 0U);
    f.ids = {"a", "b", "c"};
    EXPECT_EQ(library_line_count(f.show(false, 400)), 2U);
    ASSERT_EQ(f.drawn.size(), 3U);
    EXPECT_LT(f.drawn[0].second.max.y, f.drawn[1].second.min.y);
}

TEST(LibraryGrid, FiveItemsInTwoColumnsMakeThreeRows) {
    LibraryFixture f;
    f.ids = {"a", "b", "c", "d", "e"};
    // Three of the narrowest cards need 3 * 234 = 702, so 700 leaves room for two columns. The
    // items fall into rows 0-1, 2-3 and 4.
    f.show(true, 700);
    ASSERT_EQ(f.drawn.size(), 5U);
    EXPECT_FLOAT_EQ(f.drawn[0].second.min.y, f.drawn[1].second.min.y);
    EXPECT_LT(f.drawn[0].second.min.x, f.drawn[1].second.min.x);
    EXPECT_FLOAT_EQ(f.drawn[2].second.min.x, f.drawn[0].second.min.x);
    EXPECT_GT(f.drawn[4].second.min.y, f.drawn[2].second.min.y);
    EXPECT_FLOAT_EQ(f.drawn[4].second.min.x, f.drawn[0].second.min.x);
}

TEST(LibraryToggles, OtherToggleFlipsInTheSameFrame) {
    ui_toolkit::testing::Harness h;
    settings::SettingsColors colors;
    // The fill search at the end finds the selected toggle by this exact colour.
    colors.accent_tint = ui_toolkit::Color::rgb(200, 220, 255);
    const LibraryTexts texts{"가져오기", "적용", "Grid", "List"};
    bool grid = true;
    const auto draw = [&] {
        return h.frame([&](ui_toolkit::Ui& ui) { view_toggles(ui, colors, texts, grid, 3, 7); });
    };
    const auto first = draw();
    // An unknown label gives an empty rectangle and does not end the test; the distance checks
    // below then work on zeros.
    const auto node = [](const ui_toolkit::FrameOutput& out, std::string_view label) {
        for (const auto& n : out.access)
            if (n.label == label) return n.rect;
        return ui_toolkit::Rect{};
    };
    // From the right inwards: grid, list, then the count.
    const ui_toolkit::Rect grid_rect = node(first, "Grid");
    const ui_toolkit::Rect list_rect = node(first, "List");
    const ui_toolkit::Rect count_rect = node(first, "3 / 7");
    EXPECT_FLOAT_EQ(grid_rect.min.x - list_rect.max.x, 4);
    EXPECT_FLOAT_EQ(list_rect.min.x - count_rect.max.x, 4);
    EXPECT_FLOAT_EQ(count_rect.min.x, 0);
    // A click on the selected toggle must leave the mode as it is, not flip it.
    h.click(grid_rect.center());  // already selected
    draw();
    EXPECT_TRUE(grid);
    h.click(list_rect.center());
    const auto out = draw();
    EXPECT_FALSE(grid);
    // The list toggle is drawn selected in the frame of the click.
    std::vector<ui_toolkit::Rect> fills;
    for (const auto& layer : out.layers)
        for (const auto& s : layer.shapes)
            if (const auto* r = std::get_if<ui_toolkit::RectShape>(&s.shape); r && r->fill == colors.accent_tint)
                fills.push_back(r->rect);
    ASSERT_FALSE(fills.empty());
    // The last tinted fill is compared, so an earlier one in the same frame does not matter.
    EXPECT_FLOAT_EQ(fills.back().min.x, list_rect.min.x);
}

}  // namespace
}  // namespace kestrune_ui_kit::library
