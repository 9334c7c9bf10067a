/*
 * Drives context menus through a fake window and checks which widget's menu opens for Shift+F10,
 * the Menu key or a secondary click, where it appears, and when the keys open nothing. The shared
 * fixture draws two rows with a menu each; a test queues input, runs a frame and then reads the
 * window's popup list or the menu layer's last rectangle. Queued input takes effect only when a
 * frame runs, so requests and keys are followed by one. The last two tests build their own frames,
 * to drive context ownership by hand and to place a tall menu.
 */
#include "kestrune_ui_kit/menus/context_menu.hpp"

#include <gtest/gtest.h>

#include "kestrune_ui_kit/menus/menu.hpp"

#include "../../../ui-toolkit/tests/fake_text.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Key;
using ui_toolkit::KeyEvent;
using ui_toolkit::Modifiers;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// Two focusable rows with context menus in a focused window.
struct ContextRows {
    ui_toolkit::testing::Harness h;
    const Id a = Id::from("ctx-row-a"), b = Id::from("ctx-row-b");
    const Rect a_rect{{10, 10}, {210, 40}}, b_rect{{10, 100}, {210, 130}};
    // False leaves out both row b's interaction and its menu, as when a widget disappears from the
    // window.
    bool draw_b = true;
    bool modal = false;
    // Both rows are drawn once before a test requests focus or clicks, so they are known to the
    // window by then.
    ContextRows() {
        h.viewport.focused = true;
        frame();
    }
    void frame() {
        h.frame([&](ui_toolkit::Ui& ui) {
            ui.child({{0, 0}, {800, 600}}, Id::from("ctx-window"), [&](ui_toolkit::Ui& ui) {
                // Row a is drawn before row b and so meets a queued key first; the tests on row a
                // also check that b does not react to the same key.
                for (auto [id, r] : {std::pair{a, a_rect}, std::pair{b, b_rect}}) {
                    if (id == b && !draw_b) continue;
                    auto resp = ui.interact(r, id, ui_toolkit::Sense::focusable());
                    // The body only reserves 120 by 60, which gives the menu a size without
                    // involving real entries.
                    menu::context_menu(ui, resp, [](ui_toolkit::Ui& ui) { ui.allocate({120, 60}); });
                }
            });
            if (modal)
                ui.area({.id = Id::from("ctx-modal"), .order = ui_toolkit::Order::Foreground, .size = Vec2{800, 600},
                         .modal = true},
                        [](ui_toolkit::Ui& ui) { ui.allocate({800, 600}); });
        });
    }
    // Sends a key-down without a release and handles it in the frame it runs, so the outcome can
    // be read right after the call.
    void press(Key k, Modifiers m = {}, bool repeat = false) {
        h.queue.push(KeyEvent{k, m, true, repeat});
        frame();
    }
    // The "context_menu" suffix must be the one the kit derives its popup id with. With another
    // suffix this query and open() would look for a popup that does not exist.
    std::optional<Rect> menu_of(Id id) const { return h.window.layers.last_rect(id.with("context_menu")); }
    // The popup list holds a menu as soon as the frame that opened it ends, so no further frame is
    // needed before asking, while the tests run one more before menu_of().
    bool open(Id id) const {
        const auto& p = h.window.interaction.popups;
        return std::find(p.begin(), p.end(), id.with("context_menu")) != p.end();
    }
};

TEST(ContextMenu, ShiftF10OpensTheFocusedWidgetsMenuAtItsCorner) {
    ContextRows f;
    f.h.window.focus.request(f.a);
    f.frame();
    f.press(Key::F10, Modifiers::with_shift());
    EXPECT_TRUE(f.open(f.a));
    EXPECT_FALSE(f.open(f.b)) << "the key was consumed";
    f.frame();
    ASSERT_TRUE(f.menu_of(f.a));
    // Row a spans (10, 10) to (210, 40): its left edge gives x 10 and its lower edge y 40.
    EXPECT_EQ(f.menu_of(f.a)->min, (Vec2{10, 40})) << "bottom-left corner";

    f.press(Key::Escape);
    EXPECT_FALSE(f.open(f.a));
    f.press(Key::Menu);
    EXPECT_TRUE(f.open(f.a)) << "the Menu key too";

    // A secondary click afterwards opens at the pointer again.
    f.press(Key::Escape);
    // Press and release are queued together and handled by one frame. The point (150, 20) lies
    // inside row a, away from the corner used for the keys, so the two placements can't be
    // confused.
    f.h.queue.pointer_button({150, 20}, ui_toolkit::PointerButton::Secondary, true, f.h.now);
    f.h.queue.pointer_button({150, 20}, ui_toolkit::PointerButton::Secondary, false, f.h.now);
    f.frame();
    f.frame();
    ASSERT_TRUE(f.menu_of(f.a));
    EXPECT_EQ(f.menu_of(f.a)->min, (Vec2{150, 20}));
}

TEST(ContextMenu, KeysThatOpenNothing) {
    // The keys have to match exactly: F10 needs Shift with neither Ctrl nor Alt, the Menu key must
    // come without Shift, and the repeats of a held key do not count.
    struct Case {
        std::string name;
        Key key;
        Modifiers mods;
        bool repeat;
    } cases[] = {
        {"F10", Key::F10, {}, false},
        {"Ctrl+Shift+F10", Key::F10, {.shift = true, .ctrl = true}, false},
        {"Alt+Shift+F10", Key::F10, {.shift = true, .alt = true}, false},
        {"repeated Shift+F10", Key::F10, Modifiers::with_shift(), true},
        {"Shift+Menu", Key::Menu, Modifiers::with_shift(), false},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case keeps focus and popups of one case out of the next.
        ContextRows f;
        f.h.window.focus.request(f.a);
        f.frame();
        f.press(c.key, c.mods, c.repeat);
        EXPECT_FALSE(f.open(f.a)) << c.name;
    }
}

TEST(ContextMenu, LastClickedWidgetOwnsTheMenuWhileItIsDrawn) {
    ContextRows f;
    f.h.click(f.b_rect.center());
    f.frame();
    // With the focus given up, only the earlier click can still point the key at row b.
    f.h.window.focus.surrender(f.b);
    f.frame();
    ASSERT_FALSE(f.h.window.focus.focused());
    f.press(Key::F10, Modifiers::with_shift());
    EXPECT_TRUE(f.open(f.b)) << "nothing focused: the widget clicked last";
    // Closes the menu again, so that the check after the gap depends on the second key press
    // alone.
    f.press(Key::Escape);

    // One frame without row b is enough to end its claim; drawing it again in the next frame does
    // not bring the claim back.
    f.draw_b = false;
    f.frame();
    f.draw_b = true;
    f.frame();
    f.press(Key::F10, Modifiers::with_shift());
    EXPECT_FALSE(f.open(f.b)) << "missed a frame: no owner";

    ContextRows empty_click;
    empty_click.h.click(empty_click.b_rect.center());
    empty_click.frame();
    empty_click.h.window.focus.surrender(empty_click.b);
    // The point (600, 500) is inside the window but clear of both rows, which end at x 210 and y
    // 130.
    empty_click.h.click({600, 500});
    empty_click.frame();
    empty_click.press(Key::F10, Modifiers::with_shift());
    EXPECT_FALSE(empty_click.open(empty_click.b)) << "a click elsewhere ends the ownership";
}

TEST(ContextMenu, NothingUnderPopupsOrModals) {
    ContextRows popup;
    popup.h.window.focus.request(popup.a);
    popup.frame();
    popup.h.queue.pointer_button({150, 115}, ui_toolkit::PointerButton::Secondary, true, popup.h.now);
    popup.h.queue.pointer_button({150, 115}, ui_toolkit::PointerButton::Secondary, false, popup.h.now);
    popup.frame();
    ASSERT_TRUE(popup.open(popup.b));
    // Focus moves back to row a, whose menu the key would otherwise open; the popup of row b is
    // then the only thing in the way.
    popup.h.window.focus.request(popup.a);
    popup.frame();
    popup.press(Key::F10, Modifiers::with_shift());
    EXPECT_FALSE(popup.open(popup.a)) << "a popup is open";

    ContextRows modal;
    modal.h.window.focus.request(modal.a);
    modal.modal = true;
    // Two frames pass with the modal area drawn, so its layer is already established when the key
    // arrives.
    modal.frame();
    modal.frame();
    modal.press(Key::F10, Modifiers::with_shift());
    EXPECT_FALSE(modal.open(modal.a)) << "below a modal layer";
}

TEST(ContextMenu, TableTakesOwnershipOnlyWhenNobodyHasIt) {
    ui_toolkit::testing::Harness h;
    const Id table = Id::from("ctx-table"), row = Id::from("ctx-owner-row");
    const ui_toolkit::LayerId layer{};
    bool key = false;
    auto frame = [&](bool row_claims) {
        h.frame([&](ui_toolkit::Ui& ui) {
            // The row reports ahead of the table within the frame, so the table's note meets an
            // owner that is already there.
            if (row_claims) menu::update_context_owner(ui.ctx(), ui.frame(), false, true, false, row, layer);
            menu::note_context_owner(ui, table, layer, true);
            key = menu::context_key_for(ui, table);
        });
    };
    frame(true);
    EXPECT_EQ(menu::read_context_owner(h.ctx)->owner_id, row) << "never taken from another widget";
    // The row stays silent for two frames, its claim lapses, and the table's note can take hold.
    frame(false);
    frame(false);
    EXPECT_EQ(menu::read_context_owner(h.ctx)->owner_id, table) << "the row stopped reporting";
    // Nothing in this test requests the focus, so the table gets the key as the context owner.
    h.key(Key::F10, Modifiers::with_shift());
    frame(false);
    EXPECT_TRUE(key);
}

// A twelve-row menu opened near the window's bottom opens upwards whole,
// its bottom at the pointer, instead of keeping to the room below and
// scrolling; where neither side has room for it, it scrolls below.
TEST(ContextMenu, NearTheBottomATallMenuOpensUpwardsWhole) {
    struct Case {
        const char* name;
        float window_height;
        Vec2 at;
        bool upwards;
        bool scrolls;
    };
    // Twelve rows of 24 make 288. At y 570 of 600 only 30 are left below but 570 above; at y 40
    // the menu ends at 328 and fits below; at y 150 of 300 there are 150 on either side, too few
    // for both directions.
    const Case cases[] = {
        {"room above", 600, {150, 570}, true, false},
        {"room below", 600, {150, 40}, false, false},
        {"room for it on neither side", 300, {150, 150}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_toolkit::testing::Harness h;
        h.viewport.inner_size = {800, c.window_height};
        const Id row = Id::from("ctx-tall-row");
        auto frame = [&] {
            h.frame([&](ui_toolkit::Ui& ui) {
                // The clickable row covers the whole window, so each case's pointer position hits
                // it.
                auto resp = ui.interact({{0, 0}, {800, c.window_height}}, row, ui_toolkit::Sense::clickable());
                menu::context_menu(ui, resp, [&](ui_toolkit::Ui& m) {
                    menu::popup_body(m, row.with("context_menu"), [](ui_toolkit::Ui& rows) {
                        for (int i = 0; i < 12; ++i)
                            menu::record_fit(rows.ctx(), rows.layer(), rows.allocate({160, 24}));
                    });
                });
            });
        };
        frame();
        h.queue.pointer_button(c.at, ui_toolkit::PointerButton::Secondary, true, h.now);
        h.queue.pointer_button(c.at, ui_toolkit::PointerButton::Secondary, false, h.now);
        // The first of these frames handles the click; the rest let the menu's measured size and
        // position settle before they are read.
        for (int i = 0; i < 4; ++i)
            frame();
        const auto shown = h.window.layers.last_rect(row.with("context_menu"));
        ASSERT_TRUE(shown);
        // Scroll state is kept in the context's memory under an id derived from the popup's id, so
        // the same "context_menu" id is needed here as for the rectangle.
        const auto* scroll = h.ctx.memory().get<menu::MenuScrollMemory>(menu::scroll_memory_id(row.with("context_menu")));
        ASSERT_TRUE(scroll);
        EXPECT_EQ(scroll->scrolling, c.scrolls);
        if (c.upwards) {
            // The bottom edge sits at the pointer's y 570 and the full 288 are shown, which puts
            // the top at 282.
            EXPECT_FLOAT_EQ(shown->max.y, c.at.y);
            EXPECT_FLOAT_EQ(shown->height(), 288);
        } else {
            // Both other cases hang from the pointer, whether or not the rows scroll.
            EXPECT_FLOAT_EQ(shown->min.y, c.at.y);
        }
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
