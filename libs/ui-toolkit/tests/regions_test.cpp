// What kit widgets build on: the pressed state, regions placed at saved
// rectangles, painting on another layer and where the focused widget is.
#include <gtest/gtest.h>

#include "fake_text.hpp"

namespace ui_toolkit {
namespace {

using testing::Harness;

TEST(UiToolkitRegions, PressedLastsWhileTheButtonIsDownOnTheWidget) {
    Harness h;
    const Id id = Id::from("button");
    Response r;
    auto show = [&](Ui& ui) { r = ui.interact({{0, 0}, {50, 20}}, id, Sense::clickable()); };
    h.press({10, 10});
    h.frame(show);
    EXPECT_TRUE(r.pressed);
    h.move({200, 200});  // dragged off: still held on it
    h.frame(show);
    EXPECT_TRUE(r.pressed);
    EXPECT_FALSE(r.hovered);
    h.release({200, 200});
    h.frame(show);
    EXPECT_FALSE(r.pressed);
    EXPECT_FALSE(r.clicked);
}

TEST(UiToolkitRegions, ScopeHasItsOwnRectanglesAndMarkUsedGrowsTheMeasure) {
    Harness h;
    Rect used, clip, max;
    Id id;
    auto out = h.frame([&](Ui& ui) {
        ui.child({{0, 0}, {100, 100}}, Id::from("small"), [&](Ui& c) {
            // Not inside the region it is called from.
            c.scope(Id::from("far"), {{300, 300}, {400, 400}}, {{300, 300}, {350, 400}}, [&](Ui& s) {
                id = s.id();
                max = s.max_rect();
                clip = s.clip_rect();
                s.painter().rect({{300, 300}, {400, 320}}, 0, Color::rgb(1, 2, 3));
            });
        });
        const Rect area = ui.area({.id = Id::from("area"), .fixed_pos = Vec2{500, 10}}, [&](Ui& a) {
            a.mark_used({{500, 10}, {560, 40}});
        });
        used = area;
    });
    EXPECT_EQ(id, Id::from("far"));
    EXPECT_EQ(max, Rect({300, 300}, {400, 400}));
    EXPECT_EQ(clip, Rect({300, 300}, {350, 400}));
    EXPECT_EQ(out.layers.at(0).shapes.at(0).clip, clip);
    EXPECT_EQ(used, Rect({500, 10}, {560, 40}));
}

TEST(UiToolkitRegions, FocusedPlaceAndPaintingOnItsLayer) {
    Harness h;
    const Id field = Id::from("field");
    const Id popup = Id::from("popup");
    auto show = [&](Ui& ui) {
        ui.area({.id = popup, .order = Order::Foreground, .fixed_pos = Vec2{100, 100}}, [&](Ui& a) {
            a.child({{100, 100}, {300, 200}}, Id::from("inner"), [&](Ui& c) {
                c.interact({{110, 110}, {210, 130}}, field, Sense::focusable());
            });
        });
    };
    h.frame(show);
    EXPECT_EQ(h.window.focus.focused_place(), std::nullopt);
    h.key(Key::Tab);
    auto out = h.frame(show);
    EXPECT_TRUE(out.repaint);  // the widgets show the moved focus in the next frame
    std::optional<FocusedPlace> place;
    out = h.frame([&](Ui& ui) {
        show(ui);
        place = ui.focused_place();
        if (place) ui.painter_on(place->layer, place->clip).rect(place->rect.expand(4), 0, Color::rgb(9, 9, 9));
    });
    ASSERT_TRUE(place);
    EXPECT_EQ(place->rect, Rect({110, 110}, {210, 130}));
    EXPECT_EQ(place->clip, Rect({100, 100}, {300, 200}));
    EXPECT_EQ(place->layer, (LayerId{Order::Foreground, popup}));
    ASSERT_EQ(out.layers.size(), 1u);  // the area's layer; the background painted nothing
    EXPECT_EQ(out.layers[0].layer, place->layer);
    EXPECT_EQ(out.layers[0].shapes.back().clip, place->clip);
}

}  // namespace
}  // namespace ui_toolkit
