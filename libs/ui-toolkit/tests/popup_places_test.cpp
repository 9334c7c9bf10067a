// Where popups lie: above the popup that opened them, inside the window, and
// opening upwards near its bottom; no tooltip from beneath an open one.
#include <gtest/gtest.h>

#include "fake_text.hpp"

namespace ui_toolkit {
namespace {

using testing::Harness;

// A filled rectangle: a layer is in the frame's paint list once it paints.
Rect painted(Ui& ui, Vec2 size) {
    const Rect r = ui.allocate(size);
    ui.painter().rect(r, 0, Color::rgb(9, 9, 9));
    return r;
}

// Where a layer stands in the frame's paint order (bottom first), or -1.
int paint_place(const FrameOutput& out, Id id) {
    for (std::size_t i = 0; i < out.layers.size(); ++i)
        if (out.layers[i].layer.id == id) return static_cast<int>(i);
    return -1;
}

// A panel popup with a button that opens a menu over the panel, as the fleet
// page's view popup opens its saved views.
struct PanelWithMenu {
    const Id panel = Id::from("panel"), menu = Id::from("menu"), opener = Id::from("opener"), entry = Id::from("entry");
    Response opened, chosen;
    void show(Ui& ui) {
        ui.popup(panel, {10, 10}, [&](Ui& p) {
            const Rect row = painted(p, {300, 200});
            opened = p.interact(Rect::from_min_size(row.min, {100, 24}), opener, Sense::clickable());
            if (opened.clicked) p.open_child_popup(menu);
            p.popup(menu, {20, 40}, [&](Ui& m) { chosen = m.interact(painted(m, {160, 24}), entry, Sense::clickable()); });
        });
    }
};

TEST(UiToolkitPopups, AMenuOfAPopupStaysAboveItAndTakesTheClicksOverIt) {
    Harness h;
    PanelWithMenu w;
    auto show = [&](Ui& ui) { w.show(ui); };
    h.frame([&](Ui& ui) {
        ui.open_popup(w.panel);
        show(ui);
    });
    h.frame(show);
    // The press on the opener raises the panel in the very frame the menu
    // opens: the menu must still lie above it.
    h.click({20, 15});
    h.frame(show);
    ASSERT_TRUE(w.opened.clicked);
    auto out = h.frame(show);
    ASSERT_GE(paint_place(out, w.panel), 0);
    EXPECT_GT(paint_place(out, w.menu), paint_place(out, w.panel));
    // Its first entry lies over the panel; a click there reaches it.
    h.click({40, 50});
    h.frame(show);
    EXPECT_TRUE(w.chosen.clicked);
    // Clicking the panel again raises it, and the menu still follows it.
    h.click({200, 150});
    h.frame(show);
    out = h.frame(show);
    ASSERT_GE(paint_place(out, w.panel), 0);
    EXPECT_GT(paint_place(out, w.menu), paint_place(out, w.panel));
}

TEST(UiToolkitPopups, APopupNearTheRightEdgeMovesLeftIntoTheWindow) {
    Harness h;  // 800 points wide
    const Id menu = Id::from("menu");
    Rect shown;
    auto show = [&](Ui& ui) {
        ui.popup(menu, {740, 100}, [&](Ui& m) { shown = Rect::from_min_size(m.allocate({120, 60}).min, {120, 60}); },
                 false);
    };
    h.frame([&](Ui& ui) {
        ui.open_popup(menu);
        show(ui);
    });
    h.frame(show);
    EXPECT_EQ(shown.min, (Vec2{680, 100}));
}

struct AnchoredCase {
    const char* name;
    Rect anchor;
    Ui::PopupSide side;
    Vec2 size;
    Vec2 at;     // where the popup lies once measured
    float room;  // the height its body may take
    bool keeps_to_room = false;  // a menu that scrolls: it says its full height
};

TEST(UiToolkitPopups, AnAnchoredPopupOpensUpwardsWhenItFitsOnlyAbove) {
    const std::vector<AnchoredCase> cases = {
        {"room below", {{100, 100}, {200, 124}}, Ui::PopupSide::Below, {150, 200}, {100, 126}, 474},
        {"near the bottom it opens above its button", {{100, 550}, {200, 574}}, Ui::PopupSide::Below, {150, 200},
         {100, 348}, 548},
        {"a point near the bottom: its bottom at the point", {{300, 580}, {300, 580}}, Ui::PopupSide::Below, {150, 200},
         {300, 380}, 580},
        {"a menu too tall for either side scrolls below, the larger room", {{100, 200}, {200, 224}},
         Ui::PopupSide::Below, {150, 500}, {100, 226}, 374, true},
        {"a body too tall for either side that does not scroll moves up into the window", {{100, 200}, {200, 224}},
         Ui::PopupSide::Below, {150, 500}, {100, 100}, 374},
        {"beside, with no room on the right: left of its row", {{700, 100}, {790, 124}}, Ui::PopupSide::Beside,
         {150, 100}, {550, 100}, 500},
        {"beside near the bottom: bottom-aligned with its row", {{300, 560}, {400, 584}}, Ui::PopupSide::Beside,
         {150, 100}, {400, 484}, 584},
    };
    for (const AnchoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;  // 800 by 600 points
        const Id menu = Id::from("menu");
        Rect shown;
        std::optional<float> room;
        auto show = [&](Ui& ui) {
            ui.anchored_popup(
                menu, c.anchor, c.anchor.width() > 0 && c.side == Ui::PopupSide::Below ? 2 : 0,
                [&](Ui& m) {
                    room = m.popup_room(menu);
                    Vec2 size = c.size;
                    if (c.keeps_to_room) {
                        m.set_popup_full_height(menu, size.y);
                        size.y = std::min(size.y, room.value_or(size.y));
                    }
                    shown = Rect::from_min_size(m.allocate(size).min, size);
                },
                c.side);
        };
        h.frame([&](Ui& ui) {
            ui.open_popup(menu);
            show(ui);
        });
        h.frame(show);
        h.frame(show);
        EXPECT_EQ(shown.min, c.at);
        ASSERT_TRUE(room);
        EXPECT_FLOAT_EQ(*room, c.room);
    }
}

TEST(UiToolkitPopups, NoTooltipFromBeneathAnOpenPopupButFromItsOwnWidgets) {
    Harness h;
    const Id menu = Id::from("menu"), beneath = Id::from("beneath"), inside = Id::from("inside");
    bool open_menu = true;
    auto show = [&](Ui& ui) {
        if (open_menu) ui.open_popup(menu);
        open_menu = false;
        ui.tooltip(beneath, {500, 500}, [](Ui& t) { painted(t, {40, 20}); });
        ui.popup(menu, {10, 10}, [&](Ui& m) {
            painted(m, {100, 100});
            m.tooltip(inside, {20, 20}, [](Ui& t) { painted(t, {40, 20}); });
        });
    };
    h.frame(show);
    const auto out = h.frame(show);
    std::vector<Id> tips;
    for (const auto& layer : out.layers)
        if (layer.layer.order == Order::Tooltip) tips.push_back(layer.layer.id);
    EXPECT_EQ(tips, std::vector<Id>{inside});
    // Once it is closed, the tooltip beneath shows again.
    h.key(Key::Escape);
    h.frame(show);
    const auto after = h.frame(show);
    ASSERT_FALSE(after.layers.empty());
    EXPECT_EQ(after.layers.back().layer.id, beneath);
}

}  // namespace
}  // namespace ui_toolkit
