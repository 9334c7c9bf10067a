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
    // Input given to the harness is seen by the next frame, so each state is set up first and read
    // after that frame.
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
    // A click needs the release over the widget as well; letting go elsewhere cancels it.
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
                // The values are copied out because the inner Ui is handed in for the duration of
                // the callback.
                id = s.id();
                max = s.max_rect();
                clip = s.clip_rect();
                s.painter().rect({{300, 300}, {400, 320}}, 0, Color::rgb(1, 2, 3));
            });
        });
        const Rect area = ui.area({.id = Id::from("area"), .fixed_pos = Vec2{500, 10}}, [&](Ui& a) {
            // Nothing is allocated in this area, so its returned rectangle can come from this call
            // alone.
            a.mark_used({{500, 10}, {560, 40}});
        });
        used = area;
    });
    // The scope keeps the id it was given and does not mix in that of the child around it, so
    // saved state is found again from another parent.
    EXPECT_EQ(id, Id::from("far"));
    EXPECT_EQ(max, Rect({300, 300}, {400, 400}));
    EXPECT_EQ(clip, Rect({300, 300}, {350, 400}));
    // The painted rectangle is 100 wide and the clip 50: the shape must carry the scope's clip and
    // not that of the small child.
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
    // Showing a focusable widget must not focus it; the Tab key below does.
    EXPECT_EQ(h.window.focus.focused_place(), std::nullopt);
    h.key(Key::Tab);
    auto out = h.frame(show);
    EXPECT_TRUE(out.repaint);  // the widgets show the moved focus in the next frame
    std::optional<FocusedPlace> place;
    out = h.frame([&](Ui& ui) {
        // The field is shown before the ring is painted, so the ring is the last shape of the
        // layer, which the check of the back shape relies on.
        show(ui);
        place = ui.focused_place();
        // The background's Ui does the painting, yet the shape must land on the popup's layer and
        // under the field's clip. Expanded by 4, the ring covers (106, 106) to (214, 134).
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

TEST(UiToolkitRegions, OpacityFadesWhatTheRegionAndItsChildrenPaintButNotItsAreas) {
    Harness h;
    const Color ink = Color::rgb(200, 100, 40);
    const auto draw = [&](Ui& ui) {
        ui.painter().rect({{0, 0}, {10, 10}}, 0, ink);
        ui.child(ui.available(), ui.make_id("faded"), [&](Ui& c) {
            c.painter().rect({{0, 20}, {10, 30}}, 0, ink);
            // Opacity is applied as shapes are painted, so the rectangle before this call keeps
            // its full colour.
            c.set_opacity(0.5f);
            EXPECT_FLOAT_EQ(c.opacity(), 0.5f);
            c.painter().rect({{0, 40}, {10, 50}}, 0, ink, {.width = 1, .color = ink});
            c.child(c.available(), c.make_id("inner"), [&](Ui& inner) {
                inner.painter().text({0, 60}, inner.layout(TextJob::simple("x", {.size = 12})));
            });
            // An area paints on a layer of its own, so this rectangle is missing from the five
            // shapes counted below.
            c.area({.id = Id::from("over"), .order = Order::Foreground, .fixed_pos = Vec2{300, 300}},
                   [&](Ui& a) { a.painter().rect({{300, 300}, {310, 310}}, 0, ink); });
            // Values above 1 are held at 1, which the next line checks.
            c.set_opacity(2);
            EXPECT_FLOAT_EQ(c.opacity(), 1);
        });
        ui.painter().rect({{0, 80}, {10, 90}}, 0, ink);
    };
    // An area shows from its second frame, once it knows its size.
    h.frame(draw);
    auto out = h.frame(draw);
    ASSERT_EQ(out.layers.size(), 2u);
    const auto& shapes = out.layers[0].shapes;
    // Four rectangles and one text, in paint order; the indices below depend on that order.
    ASSERT_EQ(shapes.size(), 5u);
    const auto fill = [&](std::size_t i) { return std::get<RectShape>(shapes[i].shape).fill; };
    EXPECT_EQ(fill(0), ink);
    EXPECT_EQ(fill(1), ink) << "painted before the call";
    EXPECT_EQ(fill(2), ink.faded(0.5f));
    EXPECT_EQ(std::get<RectShape>(shapes[2].shape).stroke.color, ink.faded(0.5f));
    EXPECT_FLOAT_EQ(std::get<TextShape>(shapes[3].shape).opacity, 0.5f) << "a child region inherits it";
    EXPECT_EQ(fill(4), ink) << "the parent region keeps its own";
    EXPECT_EQ(std::get<RectShape>(out.layers[1].shapes.at(0).shape).fill, ink) << "an area starts opaque";
}

}  // namespace
}  // namespace ui_toolkit
