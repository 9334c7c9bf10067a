// What the toolkit tells about the widgets of a pass and about a movable
// area's drag, and where a movable area stays once no longer forced.
#include <gtest/gtest.h>

#include "fake_text.hpp"

namespace ui_toolkit {
namespace {

using testing::Harness;

TEST(UiToolkitWidgetRecords, RectLayerAndEnabledOfThisPass) {
    Harness h;
    const Id button = Id::from("button"), label = Id::from("label"), inner = Id::from("inner"),
             area = Id::from("panel");
    std::optional<WidgetRecord> b, l, i, missing;
    h.frame([&](Ui& ui) {
        ui.interact({{0, 0}, {50, 20}}, button, Sense::clickable());
        ui.interact({{0, 30}, {50, 50}}, label, Sense::hover_only());
        ui.area({.id = area, .order = Order::Foreground, .default_pos = {100, 100}}, [&](Ui& a) {
            a.set_enabled(false);
            a.interact(a.allocate({40, 10}), inner, Sense::focusable());
        });
        b = ui.widget(button);
        l = ui.widget(label);
        i = ui.widget(inner);
        missing = ui.widget(Id::from("never"));
    });
    ASSERT_TRUE(b && l && i);
    EXPECT_EQ(b->rect, (Rect{{0, 0}, {50, 20}}));
    EXPECT_TRUE(b->enabled);
    EXPECT_EQ(b->layer, LayerStack::background());
    EXPECT_FALSE(l->enabled);  // senses hovering only
    EXPECT_FALSE(i->enabled);  // in a disabled region
    EXPECT_EQ(i->layer, (LayerId{Order::Foreground, area}));
    EXPECT_FALSE(missing);
    h.frame([&](Ui& ui) { b = ui.widget(button); });
    EXPECT_FALSE(b);  // records last one pass
}

TEST(UiToolkitWidgetRecords, ForcedMovableAreaKeepsItsPlaceAndReportsDrags) {
    Harness h;
    const Id panel = Id::from("panel");
    std::optional<Vec2> forced = Vec2{300, 300};
    Response move;
    Rect rect;
    auto show = [&](Ui& ui) {
        move = {};
        rect = ui.area(
            {.id = panel, .default_pos = {10, 10}, .fixed_pos = forced, .movable = true, .move_response = &move},
            [](Ui& a) {
                a.allocate({100, 50});
            });
    };
    h.frame(show);
    h.frame(show);
    forced.reset();  // no longer forced: it stays, not at its default place
    h.frame(show);
    EXPECT_EQ(rect.min, (Vec2{300, 300}));
    h.press({310, 310});
    h.move({330, 320});
    h.frame(show);
    EXPECT_TRUE(move.dragged);
    EXPECT_EQ(move.drag_delta, (Vec2{20, 10}));
    h.release({330, 320});
    h.frame(show);
    EXPECT_EQ(rect.min, (Vec2{320, 310}));
}

}  // namespace
}  // namespace ui_toolkit
