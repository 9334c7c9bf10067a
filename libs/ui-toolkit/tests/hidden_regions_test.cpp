// Regions that run their widgets without showing them, scroll areas that
// bring a widget's rectangle into view when it asks, and rows.
#include <gtest/gtest.h>

#include "fake_text.hpp"

namespace ui_toolkit {
namespace {

using testing::Harness;

// True only for a RectShape equal to a default-made one; a shape of another kind gives false, even
// one that would draw nothing. The test below finds the places of hidden shapes in a layer's list
// by this.
bool hidden_test_is_empty(const ClippedShape& shape) {
    const auto* r = std::get_if<RectShape>(&shape.shape);
    return r && *r == RectShape{};
}

TEST(UiToolkitHiddenRegions, PaintsOnlyEmptyShapesAndClaimsNoRoom) {
    Harness h;
    Rect after{};
    Response hidden_response{};
    std::size_t shapes_seen = 0;
    auto out = h.frame([&](Ui& ui) {
        // A visible shape comes first, so index 0 shows that the check for empty shapes can also
        // fail.
        ui.painter().rect({{0, 0}, {10, 10}}, 0, Color::rgb(1, 2, 3));
        ui.child(ui.available(), ui.make_id("hidden"), [&](Ui& c) {
            // Both flags are set on the outer child only; the region nested in it reads them as
            // false too, so they pass down to children.
            c.set_enabled(false);
            c.set_visible(false);
            c.child(c.available(), c.make_id("inner"), [&](Ui& inner) {
                EXPECT_FALSE(inner.visible());
                EXPECT_FALSE(inner.enabled());
                const Rect r = inner.allocate({100, 300});
                auto p = inner.painter();
                // Reserving takes a place in the list and replacing fills that same place. With
                // the visible rectangle the count is 1 + reserve + rect + shadow = 4, and the
                // replace adds none.
                const auto slot = p.reserve();
                p.rect(r, 4, Color::rgb(9, 9, 9));
                p.shadow(r, 4, 8, Color::rgb(0, 0, 0));
                p.replace(slot, RectShape{r, 0, Color::rgb(5, 5, 5)});
                shapes_seen = p.size();
                hidden_response = inner.interact(r, inner.make_id("button"), Sense::focusable());
                inner.describe(inner.make_id("button"), AccessRole::Button, "hidden", r);
            });
        });
        // Allocated in the parent after 300 of height was taken inside the hidden child, to show
        // that none of it moved the parent's cursor.
        after = ui.allocate({10, 10});
    });
    // The layer's numbering is as if the hidden shapes were painted.
    EXPECT_EQ(shapes_seen, 4u);
    // Stops the test on a wrong count, since the lines after it index shapes 0 to 3.
    ASSERT_EQ(out.layers.at(0).shapes.size(), 4u);
    EXPECT_FALSE(hidden_test_is_empty(out.layers[0].shapes[0]));
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_TRUE(hidden_test_is_empty(out.layers[0].shapes[i])) << i;
    EXPECT_TRUE(out.access.empty());
    EXPECT_FALSE(hidden_response.hovered);
    // The next widget of the parent starts where the hidden child began.
    EXPECT_FLOAT_EQ(after.min.y, 0);
}

TEST(UiToolkitHiddenRegions, TakesNoPointerKeysOrFocus) {
    Harness h;
    const Id id = Id::from("hidden-button");
    Response r{};
    // The flag and the text start with the values the test must not end with, so the checks pass
    // only if the hidden region's calls really answered "no key" and "no text".
    bool key_taken = true;
    std::string text = "x";
    auto show = [&](Ui& ui) {
        ui.child(ui.available(), ui.make_id("hidden"), [&](Ui& c) {
            c.set_visible(false);
            r = c.interact({{0, 0}, {100, 40}}, id, Sense::focusable());
            key_taken = c.consume_key({}, Key::Enter);
            text = c.consume_text();
        });
    };
    // One frame runs with the pointer already over the button, so the click that follows has an
    // earlier frame to be judged against.
    h.move({20, 20});
    h.frame(show);
    h.click({20, 20});
    h.key(Key::Enter);
    h.queue.push(TextEvent{"a"});
    h.frame(show);
    EXPECT_FALSE(r.clicked);
    EXPECT_FALSE(r.hovered);
    EXPECT_FALSE(r.has_focus);
    EXPECT_FALSE(key_taken);
    EXPECT_TRUE(text.empty());
    // Tab is tried apart from the click: the button is focusable and the only widget, yet moving
    // the focus by key must pass it over too.
    h.key(Key::Tab);
    h.frame(show);
    EXPECT_FALSE(r.has_focus);
}

TEST(UiToolkitScrollIntoView, CentresTheAskedRectangleFromTheNextFrame) {
    Harness h;
    const Id id = Id::from("page");
    const Rect view{{0, 0}, {200, 100}};
    bool ask = true;
    Rect row{};
    auto show = [&](Ui& ui) {
        ui.scroll_area(id, view, {200, 1000}, 20, [&](Ui& inner) {
            // Without spacing the row starts at exactly 500, which the numbers below depend on.
            inner.set_spacing(0);
            inner.allocate({200, 500});
            row = inner.allocate({200, 20});
            if (ask) inner.scroll_to_rect(row);
        });
    };
    auto out = h.frame(show);
    // The new offset shows only in the next frame, so the frame that asked has to request one.
    EXPECT_TRUE(out.repaint);
    // The row spans 500..520 of the content: its centre 510 sits at 50 of 100.
    EXPECT_FLOAT_EQ(h.window.interaction.scroll[id].y, 460);
    ask = false;
    h.frame(show);
    EXPECT_FLOAT_EQ(row.min.y, 40);  // 500 - 460
    // Near the end it stops at the last position the content allows.
    ask = true;
    h.frame([&](Ui& ui) {
        ui.scroll_area(id, view, {200, 1000}, 20, [&](Ui& inner) {
            // The rectangle spans 990..1000 of the content. Centring it would need 995 - 50 = 945,
            // but the end is 1000 - 100 = 900. It is passed where it lies under the current scroll
            // of 460, not in content coordinates.
            inner.add_space(990);
            inner.scroll_to_rect(Rect::from_min_size(inner.available().min, {10, 10}));
        });
    });
    EXPECT_FLOAT_EQ(h.window.interaction.scroll[id].y, 900);
}

// Two requests that must leave the outer area at 0: one is taken by the inner area, the other
// comes from a hidden child directly in the outer one. Both rectangles lie at 600 or further down,
// outside the outer view of 100, so a request that got through would move it.
TEST(UiToolkitScrollIntoView, InnermostAreaOnlyAndNothingFromHiddenRegions) {
    Harness h;
    const Id outer = Id::from("outer");
    const Id inner_id = Id::from("inner");
    h.frame([&](Ui& ui) {
        ui.scroll_area(outer, {{0, 0}, {200, 100}}, {200, 1000}, 20, [&](Ui& o) {
            o.add_space(600);
            o.scroll_area(inner_id, Rect::from_min_size(o.available().min, {200, 50}), {200, 400}, 20,
                          [&](Ui& i) {
                              i.add_space(300);
                              i.scroll_to_rect(Rect::from_min_size(i.available().min, {10, 10}));
                          });
            o.child(o.available(), o.make_id("hidden"), [&](Ui& c) {
                c.set_visible(false);
                c.scroll_to_rect(Rect::from_min_size(c.available().min, {10, 10}));
            });
        });
    });
    EXPECT_FLOAT_EQ(h.window.interaction.scroll[outer].y, 0);
    // The rectangle spans 300..310, so its centre 305 goes to the middle of the 50 high view. The
    // result, 280, is below the inner end of 400 - 50 = 350 and is not cut.
    EXPECT_FLOAT_EQ(h.window.interaction.scroll[inner_id].y, 305 - 25);
}

// A shift asked in the pass in which the content grew goes past the end the
// pass was laid out with: the next pass, which measures the taller content,
// keeps it; only past that content's own end is it cut.
TEST(UiToolkitScrollBy, MovesTheInnermostAreaFromTheNextPassWithinItsNewContent) {
    Harness h;
    const Id outer = Id::from("outer");
    const Id id = Id::from("page");
    const Rect view{{0, 0}, {200, 100}};
    float content = 300;
    std::optional<float> shift;
    Rect row{};
    auto show = [&](Ui& ui) {
        ui.scroll_area(outer, {{0, 0}, {200, 400}}, {200, 400}, 20, [&](Ui& o) {
            o.scroll_area(id, view, {200, content}, 20, [&](Ui& inner) {
                inner.set_spacing(0);
                row = inner.allocate({200, 20});
                // The shift is relative and is asked again in each frame while it is set, so the
                // test resets it before a frame that should only show the result.
                if (shift) inner.scroll_by({0, *shift});
            });
        });
    };
    h.frame(show);
    h.window.interaction.scroll[id] = {0, 200};  // at the end of 300
    shift = 64;
    auto out = h.frame(show);
    EXPECT_TRUE(out.repaint);
    EXPECT_FLOAT_EQ(h.window.interaction.scroll[id].y, 264) << "not cut to the end of the pass that asked";
    EXPECT_FLOAT_EQ(h.window.interaction.scroll[outer].y, 0) << "the innermost area only";
    shift.reset();
    // The end is now 364 - 100 = 264, just where the shift from 200 by 64 led.
    content = 364;
    h.frame(show);
    EXPECT_FLOAT_EQ(row.min.y, -264);
    shift = 500;
    h.frame(show);
    // The frame that asked may leave the offset at 264 + 500 = 764; it takes one more frame
    // without a shift to cut it back to 264.
    shift.reset();
    h.frame(show);
    EXPECT_FLOAT_EQ(h.window.interaction.scroll[id].y, 264) << "kept within the content";
}

// Along the row, 10 of space and a width of 50 end at 60, the spacing of 6 puts the second cell at
// 66..96, and the column starts at 102. Across it, a 20 high cell in a height of 40 is centred at
// 10..30.
TEST(UiToolkitRows, HorizontalRegionPlacesLeftToRightCentredAndChildrenStartTopDown) {
    Harness h;
    Rect a{}, b{}, inner_first{}, inner_second{}, used{};
    h.frame([&](Ui& ui) {
        used = ui.child({{0, 0}, {300, 40}}, ui.make_id("row"), [&](Ui& row) {
            row.set_horizontal(true);
            row.set_spacing(6);
            row.add_space(10);
            a = row.allocate({50, 20});
            b = row.allocate({30, 40});
            row.child(row.available(), row.make_id("column"), [&](Ui& col) {
                EXPECT_FALSE(col.horizontal());
                inner_first = col.allocate({10, 10});
                inner_second = col.allocate({10, 10});
            });
        });
    });
    EXPECT_EQ(a, Rect({10, 10}, {60, 30}));
    EXPECT_EQ(b, Rect({66, 0}, {96, 40}));
    EXPECT_FLOAT_EQ(inner_first.min.x, 102);
    EXPECT_FLOAT_EQ(inner_second.min.x, 102);
    EXPECT_GT(inner_second.min.y, inner_first.min.y);
    // The bounds cover the row's own two cells: neither the leading space nor the column nested at
    // 102 widens them.
    EXPECT_EQ(used, Rect({10, 0}, {96, 40}));
}

}  // namespace
}  // namespace ui_toolkit
