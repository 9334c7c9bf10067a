// The two-pane splitter: its layout arithmetic, and a divider dragged and
// double-clicked through synthetic pointer input.
#include "vorlinth_app_widgets/splitter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::Ui;

constexpr float kSplitterNan = std::numeric_limits<float>::quiet_NaN();

// Builds a splitter whose default suits its mode: 0.5 as a fraction, 240 points when measured from
// either end. Both minimums are 0 unless given, so they constrain nothing by default.
Splitter splitter_of(SplitMode mode, float value_min, float value_max, float first_min = 0, float second_min = 0) {
    return {.value_min = value_min,
            .value_max = value_max,
            .id = ui_toolkit::Id::from("test-splitter"),
            .default_value = mode == SplitMode::Fraction ? 0.5f : 240.0f,
            .first_min = first_min,
            .second_min = second_min,
            .mode = mode};
}

TEST(Splitter, PositionTable) {
    struct Case {
        const char* what;
        Splitter splitter;
        float length;
        float value;
        float offset;
    };
    // One point of the length goes to the line and the panes share the rest, so 201 points leave
    // 200 and half of them is 100. Measured from the end, 300 of 801 gives 800 - 300 = 500.
    // Minimums of 100 and 300 on 200 points do not fit, so the first pane gets 200 * 100 / 400 =
    // 50 and the value 10 plays no part. A length of 6 leaves 5, and half of that, 2.5, rounds to
    // 3.
    const Case cases[] = {
        {"half of 201 points", splitter_of(SplitMode::Fraction, 0, 1), 201, 0.5f, 100},
        {"300 before the end of 801", splitter_of(SplitMode::FromEnd, 0, 1000), 801, 300, 500},
        {"from the start", splitter_of(SplitMode::FromStart, 0, 1000), 801, 300, 300},
        {"minimums that do not fit share by their proportion", splitter_of(SplitMode::FromStart, 0, 1000, 200, 200),
         301, 10, 150},
        {"uneven minimums that do not fit", splitter_of(SplitMode::FromStart, 0, 1000, 100, 300), 201, 10, 50},
        {"no minimums on no length", splitter_of(SplitMode::Fraction, 0, 1), 0.5f, 0.9f, 0},
        {"first minimum holds", splitter_of(SplitMode::FromStart, 0, 1000, 120, 0), 801, 30, 120},
        {"second minimum holds", splitter_of(SplitMode::FromStart, 0, 1000, 0, 200), 801, 700, 600},
        {"value clamped to its range", splitter_of(SplitMode::Fraction, 0.2f, 0.8f), 101, 1.0f, 80},
        {"not a number takes the default", splitter_of(SplitMode::Fraction, 0, 1), 101, kSplitterNan, 50},
        {"infinity takes the default", splitter_of(SplitMode::FromStart, 0, 1000), 801,
         std::numeric_limits<float>::infinity(), 240},
        {"halves round away from zero", splitter_of(SplitMode::Fraction, 0, 1), 6, 0.5f, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.splitter.position(c.length, c.value), c.offset) << c.what;
}

TEST(Splitter, HandleRectsSideBySideAndStacked) {
    const Splitter side = splitter_of(SplitMode::FromStart, 0, 1000);
    // The rectangle starts at x = 10 and is 801 wide: 300 points for the first pane, 1 for the
    // line, 500 for the second. The grab area reaches 4 points past the line on both sides, 306 to
    // 315, and so overlaps the panes.
    const SplitRects r = side.handle_rect({{10, 20}, {811, 420}}, 300);
    EXPECT_EQ(r.first, (Rect{{10, 20}, {310, 420}}));
    EXPECT_EQ(r.line, (Rect{{310, 20}, {311, 420}}));
    EXPECT_EQ(r.second, (Rect{{311, 20}, {811, 420}}));
    EXPECT_EQ(r.grab, (Rect{{306, 20}, {315, 420}}));

    Splitter stacked = side;
    // Stacked, the same sums run down the y axis: the line starts at 20 + 300 = 320.
    stacked.stacked = true;
    const SplitRects s = stacked.handle_rect({{10, 20}, {410, 821}}, 300);
    EXPECT_EQ(s.first, (Rect{{10, 20}, {410, 320}}));
    EXPECT_EQ(s.line, (Rect{{10, 320}, {410, 321}}));
    EXPECT_EQ(s.second, (Rect{{10, 321}, {410, 821}}));
    EXPECT_EQ(s.grab, (Rect{{10, 316}, {410, 325}}));

    // Half a point across: the line takes it all, the panes nothing.
    const SplitRects thin = splitter_of(SplitMode::Fraction, 0, 1).handle_rect({{0, 0}, {0.5f, 100}}, 0.5f);
    EXPECT_EQ(thin.line.width(), 0.5f);
    EXPECT_EQ(thin.first.width(), 0);
    EXPECT_EQ(thin.second.width(), 0);
}

TEST(Splitter, ValueFromPointerInvertsThePosition) {
    const Rect rect{{100, 0}, {901, 50}};
    for (SplitMode mode : {SplitMode::Fraction, SplitMode::FromStart, SplitMode::FromEnd}) {
        const Splitter s = splitter_of(mode, 0, 1000, 50, 80);
        for (float offset : {50.0f, 123.0f, 400.0f, 720.0f}) {
            // The pointer aims at the middle of the line, hence the added 0.5: offset 123 is x =
            // 100 + 123 + 0.5 = 223.5. That stands for 123 from the start, 677 from the end or 123
            // / 800 as a fraction, and position() has to turn each of them back into 123.
            const auto value = s.value_from_pointer(rect, rect.min.x + offset + 0.5f);
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(s.position(rect.width(), *value), offset) << static_cast<int>(mode) << " at " << offset;
        }
        // Beyond either end the pointer stops at the pane's minimum.
        EXPECT_EQ(s.position(rect.width(), *s.value_from_pointer(rect, -500)), 50);
        EXPECT_EQ(s.position(rect.width(), *s.value_from_pointer(rect, 5000)), 720);
    }
    // Minimums that do not fit: no value, so a drag leaves the divider alone.
    EXPECT_FALSE(splitter_of(SplitMode::FromStart, 0, 1000, 200, 200).value_from_pointer({{0, 0}, {301, 10}}, 150));
}

// A window with one side-by-side splitter over its whole width.
struct SplitterBench {
    ui_toolkit::testing::Harness h;
    kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::builtin_light_palette());
    // With 801 points across, the minimums of 100 and 200 hold the divider between offsets 100 and
    // 600.
    Splitter splitter = splitter_of(SplitMode::FromStart, 0, 1000, 100, 200);
    const Rect rect{{0, 0}, {801, 600}};
    const Color normal = Color::rgb(10, 10, 10);
    const Color active = Color::rgb(200, 0, 0);
    float value = 300;
    SplitterResponse last{};
    ui_toolkit::FrameOutput out{};

    // Runs one frame and keeps its response and output for the checks. Input has to be queued on h
    // beforehand, and show() may rewrite value.
    void frame() {
        out = h.frame([&](Ui& ui) { last = splitter.show(ui, rect, value, normal, active, theme); });
    }
    // The divider's painted line: its x and colour.
    std::pair<float, Color> line() const {
        // Takes the first point of the first path in layer order, so the divider has to be the
        // first path painted.
        for (const auto& layer : out.layers)
            for (const auto& clipped : layer.shapes)
                if (const auto* path = std::get_if<ui_toolkit::PathShape>(&clipped.shape))
                    return {path->points.front().x, path->stroke.color};
        ADD_FAILURE() << "no divider painted";
        return {};
    }
};

TEST(SplitterWidget, DragStopsAtTheMinimumsAndFinishesOnRelease) {
    SplitterBench b;
    b.h.move({300.5f, 300});
    b.frame();
    EXPECT_TRUE(b.last.hovered);
    EXPECT_EQ(b.out.cursor, ui_toolkit::CursorShape::ResizeHorizontal);
    EXPECT_EQ(b.line().second, b.active);

    b.h.press({300.5f, 300});
    b.frame();
    b.h.move({20, 300});
    b.frame();
    EXPECT_TRUE(b.last.dragging);
    EXPECT_TRUE(b.last.changed);
    EXPECT_FALSE(b.last.finished);
    EXPECT_EQ(b.value, 100);
    b.h.move({790, 300});
    b.frame();
    EXPECT_EQ(b.value, 600);  // 800 available less the second pane's 200
    EXPECT_EQ(b.line().first, 600.5f);

    b.h.release({790, 300});
    b.frame();
    EXPECT_TRUE(b.last.finished);
    EXPECT_FALSE(b.last.reset);
    // The divider now rests at 600, so a pointer at 50 is far outside its grab area.
    b.h.move({50, 300});
    b.frame();
    EXPECT_FALSE(b.last.hovered);
    EXPECT_EQ(b.line().second, b.normal);
}

TEST(SplitterWidget, DoubleClickRestoresTheDefaultAndFinishes) {
    SplitterBench b;
    b.h.move({300.5f, 300});
    b.frame();
    // Both clicks are queued before a single frame, so the double click must be recognised from
    // input that arrives together. The value goes from 300 to the default of 240, which the
    // minimums allow.
    b.h.click({300.5f, 300});
    b.h.click({300.5f, 300});
    b.frame();
    EXPECT_TRUE(b.last.reset);
    EXPECT_TRUE(b.last.finished);
    EXPECT_TRUE(b.last.changed);
    EXPECT_EQ(b.value, 240);
}

TEST(SplitterWidget, NotANumberIsReplacedByADrag) {
    SplitterBench b;
    b.value = kSplitterNan;
    b.frame();
    EXPECT_EQ(b.line().first, 240.5f);  // laid out at the default
    b.h.press({240.5f, 300});
    b.frame();
    b.h.move({280.5f, 300});  // past the threshold, then back onto the default
    b.frame();
    b.h.move({240.5f, 300});
    b.frame();
    // The drag ends at the offset where it began, yet the stored value must now be a real number
    // and no longer a NaN that is merely laid out as 240.
    EXPECT_TRUE(std::isfinite(b.value));
    EXPECT_EQ(b.value, 240);
}

}  // namespace
}  // namespace vorlinth_app_widgets
