#include <gtest/gtest.h>

#include "fake_text.hpp"
#include "ui_toolkit/text_edit.hpp"

namespace ui_toolkit {
namespace {

using testing::Harness;

const Rect button{{10, 10}, {110, 40}};
const Vec2 on_button{50, 20};

TEST(UiToolkitInput, ClicksDoubleAndTripleClicks) {
    Harness h;
    const Id id = Id::from("button");
    Response r;
    auto show = [&](Ui& ui) { r = ui.interact(button, id, Sense::clickable()); };
    h.frame(show);
    h.move(on_button);
    h.frame(show);
    EXPECT_TRUE(r.hovered);
    EXPECT_FALSE(r.clicked);

    h.click(on_button);
    h.frame(show);
    EXPECT_TRUE(r.clicked);
    EXPECT_FALSE(r.double_clicked);
    h.frame(show);
    EXPECT_FALSE(r.clicked);  // a click is reported in one frame only

    h.click(on_button);
    h.frame(show);
    EXPECT_TRUE(r.double_clicked);
    h.click(on_button);
    h.frame(show);
    EXPECT_TRUE(r.triple_clicked);

    // Pressed on the button, released outside: no click.
    h.now += 5;
    h.press(on_button);
    h.frame(show);
    h.release({300, 300});
    h.frame(show);
    EXPECT_FALSE(r.clicked);
    // The secondary button is reported apart.
    h.click(on_button);
    h.queue.pointer_button(on_button, PointerButton::Secondary, true, h.now);
    h.queue.pointer_button(on_button, PointerButton::Secondary, false, h.now);
    h.frame(show);
    EXPECT_TRUE(r.clicked);
    EXPECT_TRUE(r.secondary_clicked);
}

// A section header whose click opens its list under the pointer: the next
// click lands on the first row. Pressed close in place and time, the two
// presses make a double click for the input, but not for the row, which
// took only the second of them.
TEST(UiToolkitInput, ADoubleClickIsOneOnlyWhenTheSameWidgetTookBothPresses) {
    Harness h;
    const Id header = Id::from("header");
    const Id row = Id::from("row");
    bool open = false;
    Response header_r, row_r;
    auto show = [&](Ui& ui) {
        // Open, the header moves up and the row takes its place.
        header_r = ui.interact(open ? Rect{{10, 0}, {110, 10}} : button, header, Sense::clickable());
        row_r = open ? ui.interact(button, row, Sense::clickable()) : Response{};
        if (header_r.clicked) open = !open;
    };
    h.move(on_button);
    h.frame(show);
    h.click(on_button);
    h.frame(show);
    ASSERT_TRUE(header_r.clicked);
    ASSERT_TRUE(open);

    h.click(on_button);  // the input's second click of a pair
    h.frame(show);
    EXPECT_TRUE(row_r.clicked);
    EXPECT_FALSE(row_r.double_clicked);
    h.click(on_button);  // the row's own second click
    h.frame(show);
    EXPECT_TRUE(row_r.double_clicked);
    EXPECT_FALSE(row_r.triple_clicked);
}

TEST(UiToolkitInput, ClickCounterNeedsSamePlaceButtonAndTime) {
    ClickCounter c(0.4, 6);
    EXPECT_EQ(c.press({0, 0}, PointerButton::Primary, 1.0), 1);
    EXPECT_EQ(c.press({3, 3}, PointerButton::Primary, 1.2), 2);
    EXPECT_EQ(c.press({3, 3}, PointerButton::Primary, 1.3), 3);
    EXPECT_EQ(c.press({3, 3}, PointerButton::Primary, 1.4), 1);     // a fourth starts over
    EXPECT_EQ(c.press({30, 3}, PointerButton::Primary, 1.5), 1);    // too far
    EXPECT_EQ(c.press({30, 3}, PointerButton::Secondary, 1.6), 1);  // other button
    EXPECT_EQ(c.press({30, 3}, PointerButton::Secondary, 2.1), 1);  // too late
}

TEST(UiToolkitInput, DragDeltaIsInLayerCoordinates) {
    Harness h;
    const AreaOptions area{.id = Id::from("zoomed"), .order = Order::Middle, .fixed_pos = Vec2{0, 0}};
    const Id handle = Id::from("handle");
    Response r;
    auto show = [&](Ui& ui) {
        ui.set_layer_transform({Order::Middle, area.id}, {.scale = 2, .offset = {100, 100}});
        ui.area(area, [&](Ui& a) {
            Rect rect = a.allocate({50, 50});
            r = a.interact(rect, handle, Sense::click_and_drag());
        });
    };
    h.frame(show);
    h.press({120, 120});  // (10, 10) in the layer
    h.frame(show);
    EXPECT_FALSE(r.dragged);
    h.move({121, 120});  // within the threshold: not yet a drag
    h.frame(show);
    EXPECT_FALSE(r.dragged);
    h.move({141, 130});
    h.frame(show);
    EXPECT_TRUE(r.drag_started);
    EXPECT_TRUE(r.dragged);
    EXPECT_FLOAT_EQ(r.drag_delta.x, 10);  // 20 screen pixels at scale 2
    EXPECT_FLOAT_EQ(r.drag_delta.y, 5);
    h.release({141, 130});
    h.frame(show);
    EXPECT_TRUE(r.drag_stopped);
    EXPECT_FALSE(r.clicked);  // a drag is no click
    h.frame(show);
    EXPECT_FALSE(r.dragged);
}

TEST(UiToolkitInput, KeyReachesOnlyTheFirstWidgetThatTakesIt) {
    Harness h;
    h.key(Key::Enter);
    h.queue.push(KeyEvent{Key::S, Modifiers::with_ctrl(), true, false});
    bool first = false, second = false, plain_s = false, ctrl_s = false;
    h.frame([&](Ui& ui) {
        first = ui.consume_key({}, Key::Enter);
        second = ui.consume_key({}, Key::Enter);
        plain_s = ui.consume_key({}, Key::S);  // the pattern includes the modifiers
        ctrl_s = ui.consume_key(Modifiers::with_ctrl(), Key::S);
    });
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(plain_s);
    EXPECT_TRUE(ctrl_s);
}

TEST(UiToolkitInput, TextCommitsAndPastesArriveInOrderOnce) {
    Harness h;
    h.queue.push(TextEvent{"a"});
    h.queue.push(ImePreedit{"하", 1});
    h.queue.push(ImeCommit{"한"});
    h.queue.push(PasteEvent{"b"});
    std::string first, second;
    h.frame([&](Ui& ui) {
        first = ui.consume_text();
        second = ui.consume_text();
    });
    EXPECT_EQ(first, "a한b");
    EXPECT_EQ(second, "");
}

TEST(UiToolkitInput, WalkVisitsUnconsumedEventsInOrderAndConsumesWhatItTakes) {
    Harness h;
    h.queue.push(KeyEvent{Key::X, {}, true, false});
    h.queue.push(TextEvent{"x"});
    h.queue.push(KeyEvent{Key::Backspace, {}, true, false});
    h.queue.push(PasteEvent{"p"});
    h.queue.push(KeyEvent{Key::Enter, {}, true, false});
    std::vector<std::string> order;
    bool enter_left = false, x_left = false, text_left = false;
    h.frame([&](Ui& ui) {
        ui.consume_key({}, Key::Enter);  // taken before the walk: not visited
        ui.walk_events([&](const Event& e) {
            if (auto* k = std::get_if<KeyEvent>(&e)) {
                order.push_back(k->key == Key::Backspace ? "backspace" : "key");
                return k->key == Key::Backspace ? EventUse::Consume : EventUse::Keep;
            }
            if (auto* t = std::get_if<TextEvent>(&e)) order.push_back("text " + t->text);
            if (auto* p = std::get_if<PasteEvent>(&e)) order.push_back("paste " + p->text);
            return EventUse::Consume;
        });
        x_left = ui.consume_key({}, Key::X);
        text_left = !ui.consume_text().empty();
        enter_left = ui.consume_key({}, Key::Enter);
    });
    EXPECT_EQ(order, (std::vector<std::string>{"key", "text x", "backspace", "paste p"}));
    EXPECT_TRUE(x_left);  // kept by the walk
    EXPECT_FALSE(text_left);
    EXPECT_FALSE(enter_left);

    // Under a modal surface a layer's walk sees nothing.
    h.frame([](Ui& ui) { ui.area({.id = Id::from("modal"), .order = Order::Foreground, .modal = true}, [](Ui&) {}); });
    h.queue.push(TextEvent{"y"});
    int visited = 0;
    h.frame([&](Ui& ui) {
        ui.area({.id = Id::from("modal"), .order = Order::Foreground, .modal = true}, [](Ui&) {});
        ui.walk_events([&](const Event&) {
            ++visited;
            return EventUse::Consume;
        });
    });
    EXPECT_EQ(visited, 0);
}

TEST(UiToolkitFocus, RequestGiveUpClickAndTabOrder) {
    Harness h;
    const Id a = Id::from("a"), b = Id::from("b"), c = Id::from("c"), field = Id::from("field");
    Response ra, rb, rc, rfield;
    bool lock_tab_in_b = false;
    bool show_field = false;
    auto show = [&](Ui& ui) {
        ra = ui.interact({{0, 0}, {100, 20}}, a, Sense::focusable());
        rb = ui.interact({{0, 30}, {100, 50}}, b, Sense::focusable());
        // A terminal keeps Tab for itself while it has focus.
        if (lock_tab_in_b && ui.has_focus(b)) ui.consume_key({}, Key::Tab);
        rc = ui.interact({{0, 60}, {100, 80}}, c, Sense::focusable());
        if (show_field) rfield = ui.interact({{0, 90}, {100, 110}}, field, Sense::takes_keys());
    };
    h.frame(show);
    EXPECT_FALSE(h.window.focus.focused());

    h.frame([&](Ui& ui) {
        show(ui);
        ui.request_focus(c);
    });
    h.frame(show);
    EXPECT_TRUE(rc.has_focus);
    h.frame([&](Ui& ui) {
        show(ui);
        ui.surrender_focus(a);  // not focused: nothing changes
    });
    EXPECT_TRUE(rc.has_focus);
    h.frame([&](Ui& ui) {
        show(ui);
        ui.surrender_focus(c);
    });
    h.frame(show);
    EXPECT_FALSE(rc.has_focus);

    h.key(Key::Tab);
    h.frame(show);
    h.frame(show);
    EXPECT_TRUE(ra.has_focus);
    h.key(Key::Tab);
    h.key(Key::Tab);
    h.frame(show);
    h.frame(show);
    EXPECT_TRUE(rc.has_focus);
    h.key(Key::Tab);  // wraps around
    h.frame(show);
    h.frame(show);
    EXPECT_TRUE(ra.has_focus);
    h.key(Key::Tab, Modifiers::with_shift());
    h.frame(show);
    h.frame(show);
    EXPECT_TRUE(rc.has_focus);

    lock_tab_in_b = true;
    h.key(Key::Tab, Modifiers::with_shift());
    h.frame(show);
    h.frame(show);
    EXPECT_TRUE(rb.has_focus);
    h.key(Key::Tab);
    h.frame(show);
    h.frame(show);
    EXPECT_TRUE(rb.has_focus);  // b took the Tab

    // A click on a control leaves the keyboard where it was; one on a
    // widget that takes typing focuses it; a click on nothing gives focus up.
    h.click({10, 10});
    h.frame(show);
    EXPECT_TRUE(ra.clicked);
    EXPECT_FALSE(ra.has_focus);
    EXPECT_TRUE(rb.has_focus);
    show_field = true;
    h.frame(show);
    h.click({10, 100});
    h.frame(show);
    EXPECT_TRUE(rfield.has_focus);
    EXPECT_TRUE(rfield.gained_focus);
    h.click({10, 10});
    h.frame(show);
    EXPECT_TRUE(rfield.has_focus) << "the field keeps the keyboard through a control's click";
    h.click({300, 300});
    h.frame(show);
    h.frame(show);
    EXPECT_FALSE(h.window.focus.focused());

    // A widget that goes away loses focus.
    h.frame([&](Ui& ui) {
        show(ui);
        ui.request_focus(b);
    });
    h.frame(show);
    h.frame([](Ui&) {});
    EXPECT_FALSE(h.window.focus.focused());
}

TEST(UiToolkitScroll, WheelUnitsScrollByPointsLinesAndPages) {
    Harness h;
    const Id id = Id::from("list");
    const Rect view{{0, 0}, {200, 100}};
    std::size_t first = 0, last = 0;
    auto show = [&](Ui& ui) {
        ui.scroll_rows(id, view, 20, 500, [&](Ui&, std::size_t f, std::size_t l) {
            first = f;
            last = l;
        });
    };
    h.move({50, 50});
    h.frame(show);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 5u);
    struct Case {
        WheelEvent wheel;
        float offset;
    };
    // Negative y turns the wheel towards the user: the content moves up.
    for (Case c : {Case{{{0, -3}, WheelUnit::Line}, 60}, Case{{{0, -1}, WheelUnit::Page}, 160},
                   Case{{{0, -7}, WheelUnit::Point}, 167}, Case{{{0, 1000}, WheelUnit::Line}, 0},
                   Case{{{0, -1000}, WheelUnit::Page}, 500 * 20 - 100}}) {
        h.queue.push(c.wheel);
        h.frame(show);
        EXPECT_FLOAT_EQ(h.window.interaction.scroll[id].y, c.offset);
    }
    EXPECT_EQ(first, 495u);
    EXPECT_EQ(last, 500u);
    // The wheel outside the list leaves it alone.
    h.move({500, 500});
    h.queue.push(WheelEvent{{0, 3}, WheelUnit::Line});
    h.frame(show);
    EXPECT_FLOAT_EQ(h.window.interaction.scroll[id].y, 500 * 20 - 100);
}

TEST(UiToolkitScroll, WheelNotchesAreLinesOrPagesBySystemSetting) {
    struct Case {
        int lines_per_notch;
        WheelUnit unit;
        float dy;
    };
    // Windows reports "one screen at a time" as no (or a negative count of)
    // lines per notch.
    for (Case c : {Case{3, WheelUnit::Line, -6}, Case{1, WheelUnit::Line, -2}, Case{0, WheelUnit::Page, -2},
                   Case{-1, WheelUnit::Page, -2}}) {
        WheelEvent w = wheel_notches({0, -2}, c.lines_per_notch, Modifiers::with_ctrl());
        EXPECT_EQ(w.unit, c.unit) << c.lines_per_notch;
        EXPECT_FLOAT_EQ(w.delta.y, c.dy) << c.lines_per_notch;
        EXPECT_TRUE(w.modifiers.ctrl);
    }
}

TEST(UiToolkitScroll, WheelGoesToTheInnermostAreaUnderThePointer) {
    Harness h;
    const Id outer = Id::from("page"), inner = Id::from("table");
    auto show = [&](Ui& ui) {
        ui.scroll_area(outer, {{0, 0}, {400, 300}}, {400, 3000}, 20, [&](Ui& page) {
            Rect table = page.allocate({300, 100});
            page.scroll_rows(inner, table, 20, 100, [](Ui&, std::size_t, std::size_t) {});
        });
    };
    h.move({50, 50});
    h.frame(show);
    h.queue.push(WheelEvent{{0, -2}, WheelUnit::Line});
    h.frame(show);
    EXPECT_FLOAT_EQ(h.window.interaction.scroll[inner].y, 40);
    EXPECT_FLOAT_EQ(h.window.interaction.scroll[outer].y, 0);
    // Below the table the page scrolls (and carries the table away).
    h.move({50, 200});
    h.frame(show);
    h.queue.push(WheelEvent{{0, -1}, WheelUnit::Line});
    h.frame(show);
    EXPECT_FLOAT_EQ(h.window.interaction.scroll[outer].y, 20);
    EXPECT_FLOAT_EQ(h.window.interaction.scroll[inner].y, 40);
}

TEST(UiToolkitLayers, ModalSurfaceBlocksInputBelowIt) {
    Harness h;
    const Id below = Id::from("below"), inside = Id::from("inside");
    bool modal_open = true;
    Response rb, ri;
    bool key_below = false, key_inside = false;
    auto show = [&](Ui& ui) {
        rb = ui.interact(button, below, Sense::focusable());
        key_below = ui.consume_key({}, Key::Escape);
        if (modal_open) {
            ui.area({.id = Id::from("dialog"), .order = Order::Foreground, .fixed_pos = Vec2{300, 300}, .modal = true},
                    [&](Ui& a) {
                        ri = a.interact(a.allocate({100, 40}), inside, Sense::focusable());
                        key_inside = a.consume_key({}, Key::Escape);
                    });
        }
    };
    h.frame(show);
    h.click(on_button);
    h.key(Key::Escape);
    h.frame(show);
    EXPECT_FALSE(rb.clicked);
    EXPECT_FALSE(key_below);
    EXPECT_TRUE(key_inside);
    h.click({310, 310});
    h.frame(show);
    EXPECT_TRUE(ri.clicked);
    // Tab stays inside the modal surface.
    h.key(Key::Tab);
    h.frame(show);
    h.key(Key::Tab);
    h.frame(show);
    EXPECT_TRUE(h.window.focus.has_focus(inside));

    modal_open = false;
    h.frame(show);
    h.click(on_button);
    h.frame(show);
    EXPECT_TRUE(rb.clicked);
}

TEST(UiToolkitLayers, TooltipAbovePopupAboveArea) {
    Harness h;
    const Id popup = Id::from("menu"), tip = Id::from("tip"), area = Id::from("panel");
    auto paint = [](Ui& ui) { ui.painter().rect(ui.allocate({40, 40}), 0, Color::rgb(1, 2, 3)); };
    FrameOutput out;
    for (int frame = 0; frame < 2; ++frame) {
        out = h.frame([&](Ui& ui) {
            if (frame == 0) ui.open_popup(popup);
            paint(ui);
            // Called in the reverse of their paint order (the tooltip's
            // widget on the popup: none shows from beneath an open one).
            ui.popup(popup, {10, 10}, [&](Ui& p) {
                p.tooltip(tip, {20, 20}, paint);
                paint(p);
            });
            ui.area({.id = area, .order = Order::Middle, .default_pos = {0, 0}}, paint);
        });
    }
    ASSERT_EQ(out.layers.size(), 4u);
    EXPECT_EQ(out.layers[0].layer, LayerStack::background());
    EXPECT_EQ(out.layers[1].layer.id, area);
    EXPECT_EQ(out.layers[2].layer.id, popup);
    EXPECT_EQ(out.layers[3].layer.id, tip);
    // Hovering where all overlap reaches the popup, not the tooltip (which
    // takes no input) nor the area under it.
    EXPECT_EQ(h.window.layers.top_layer_at({25, 25}), (LayerId{Order::Foreground, popup}));
    // Escape closes the popup.
    h.key(Key::Escape);
    h.frame([&](Ui& ui) { ui.popup(popup, {10, 10}, paint); });
    EXPECT_TRUE(h.window.interaction.popups.empty());
}

TEST(UiToolkitLayers, PopupClosesOnPressOutsideAndMovableAreaFollowsDrag) {
    Harness h;
    const Id menu = Id::from("menu"), item = Id::from("item"), panel = Id::from("panel");
    Response ri;
    Rect panel_rect;
    auto show = [&](Ui& ui) {
        panel_rect = ui.area({.id = panel, .default_pos = {300, 300}, .movable = true}, [](Ui& a) {
            a.allocate({100, 50});
        });
        ui.popup(menu, {10, 10}, [&](Ui& p) { ri = p.interact(p.allocate({80, 20}), item, Sense::clickable()); });
    };
    h.frame([&](Ui& ui) {
        ui.open_popup(menu);
        show(ui);
    });
    h.frame(show);
    h.click({20, 15});  // inside: the item gets it and the popup stays
    h.frame(show);
    EXPECT_TRUE(ri.clicked);
    EXPECT_TRUE(h.window.interaction.popups == std::vector<Id>{menu});
    h.click({200, 200});
    h.frame(show);
    EXPECT_TRUE(h.window.interaction.popups.empty());

    // Dragging the panel's body moves it.
    h.press({310, 310});
    h.frame(show);
    h.move({340, 330});
    h.frame(show);
    h.release({340, 330});
    h.frame(show);
    EXPECT_EQ(panel_rect.min, (Vec2{330, 320}));
}

// What lies beneath an open popup sees none of the presses on it: not a
// widget, not a reader of the frame's presses, not even where the popup
// has no widget or one that takes the press and answers nothing; the
// keyboard focus stays where it was unless a press goes unanswered. A card
// the page draws on a middle layer over itself is the page's to read.
TEST(UiToolkitLayers, APressOnAPopupIsNoneOfWhatLiesBeneath) {
    Harness h;
    const Id menu = Id::from("menu"), below = Id::from("below"), inert = Id::from("inert"), field = Id::from("field"),
             card = Id::from("card");
    const Rect page{{0, 0}, {400, 300}};
    Response under, row;
    bool pressed_beneath = false;
    auto show = [&](Ui& ui) {
        under = ui.interact(page, below, Sense::clickable());
        pressed_beneath = ui.pressed_within(page);
        (void)ui.interact(Rect{{300, 250}, {380, 280}}, field, Sense::focusable());
        ui.area({.id = card, .order = Order::Middle, .fixed_pos = Vec2{200, 100}, .size = Vec2{80, 40}}, [](Ui& c) {
            c.allocate({80, 40});
        });
        ui.popup(menu, {10, 10}, [&](Ui& p) {
            row = p.interact(p.allocate({120, 20}), inert, Sense::press_taken());
            p.allocate({120, 20});  // no widget
        });
    };
    h.frame([&](Ui& ui) {
        ui.open_popup(menu);
        show(ui);
    });
    h.frame(show);
    h.window.focus.request(field);
    h.frame(show);
    ASSERT_TRUE(h.window.focus.focused() == field);

    h.click({40, 20});  // the row that takes the press
    h.frame(show);
    EXPECT_FALSE(under.clicked);
    EXPECT_FALSE(pressed_beneath) << "the press was the popup's";
    EXPECT_FALSE(row.clicked) << "a taken press is no click";
    EXPECT_TRUE(h.window.focus.focused() == field) << "a taken press moves no focus";
    EXPECT_TRUE(h.window.interaction.popups == std::vector<Id>{menu});

    h.click({40, 40});  // the popup where it has no widget
    h.frame(show);
    EXPECT_FALSE(under.clicked);
    EXPECT_FALSE(pressed_beneath);
    EXPECT_TRUE(h.window.interaction.popups == std::vector<Id>{menu});

    h.click({240, 120});  // the card: the page reads it as its own
    h.frame(show);
    EXPECT_TRUE(pressed_beneath);
    EXPECT_FALSE(under.clicked) << "its widgets do not: the card is on top";
    EXPECT_TRUE(h.window.interaction.popups.empty()) << "a press outside the popup closed it";
    h.frame([&](Ui& ui) {
        ui.open_popup(menu);
        show(ui);
    });
    h.frame(show);

    h.click({200, 200});  // outside: the page's, and the popup closes
    h.frame(show);
    EXPECT_TRUE(under.clicked);
    EXPECT_TRUE(pressed_beneath);
    EXPECT_TRUE(h.window.interaction.popups.empty());
}

TEST(UiToolkitLayers, ClickRaisesAreaAndSublayerFollowsParent) {
    Harness h;
    const Id a = Id::from("a"), b = Id::from("b"), badge = Id::from("badge");
    auto paint = [](Ui& ui) { ui.painter().rect(ui.allocate({100, 100}), 0, Color::rgb(9, 9, 9)); };
    FrameOutput out;
    auto show = [&](Ui& ui) {
        ui.area({.id = a, .default_pos = {0, 0}}, paint);
        ui.area({.id = b, .default_pos = {50, 50}}, paint);
        ui.area({.id = badge, .default_pos = {0, 0}, .interactable = false}, paint);
        ui.set_sublayer({Order::Middle, a}, {Order::Middle, badge});
    };
    h.frame(show);
    out = h.frame(show);
    // Nothing painted on the background, so it has no layer to paint.
    ASSERT_EQ(out.layers.size(), 3u);
    EXPECT_EQ(out.layers[0].layer.id, a);
    EXPECT_EQ(out.layers[1].layer.id, badge);
    EXPECT_EQ(out.layers[2].layer.id, b);
    h.click({10, 10});  // only a is there
    h.frame(show);
    out = h.frame(show);
    ASSERT_EQ(out.layers.size(), 3u);
    EXPECT_EQ(out.layers[0].layer.id, b);
    EXPECT_EQ(out.layers[1].layer.id, a);
    EXPECT_EQ(out.layers[2].layer.id, badge);
}

TEST(UiToolkitLayers, AreaPlacedFromLastFrameRectangle) {
    Harness h;
    const AreaOptions dialog{
        .id = Id::from("dialog"), .order = Order::Foreground, .default_pos = {400, 300}, .pivot = {0.5f, 0.5f}};
    Rect placed;
    int bodies = 0;
    auto show = [&](Ui& ui) {
        placed = ui.area(dialog, [&](Ui& a) {
            ++bodies;
            a.allocate({200, 100});
        });
    };
    FrameOutput out = h.frame(show);
    // The first frame measures the dialog in a discarded pass, then centres it.
    EXPECT_EQ(out.passes, 2);
    EXPECT_EQ(bodies, 2);
    EXPECT_EQ(placed, (Rect{{300, 250}, {500, 350}}));
    out = h.frame(show);
    EXPECT_EQ(out.passes, 1);
    EXPECT_EQ(placed, (Rect{{300, 250}, {500, 350}}));
    EXPECT_EQ(h.window.layers.last_rect(dialog.id), placed);
}

// A pass laid out again must not act on the frame's input a second time:
// a click, a key and typed text each count once, and what the first pass
// sent out of the window (a command, copied text) still goes out.
TEST(UiToolkitPasses, ADiscardedPassTakesTheInputOnce) {
    Harness h;
    const Rect held{{10, 50}, {110, 80}};
    const Id id = Id::from("button");
    const Id field = Id::from("field");
    std::vector<bool> clicks, keys, pressed;
    std::string typed;
    int begin_calls = 0;
    h.ctx.on_begin_pass([&](Ui&) { ++begin_calls; });
    auto show = [&](Ui& ui) {
        ui.painter().rect({{0, 0}, {1, 1}}, 0, Color::rgb(ui.pass() == 0 ? 255 : 7, 0, 0));
        const Response r = ui.interact(button, id, Sense::clickable());
        clicks.push_back(r.clicked);
        if (r.clicked) ui.send(command::Title{.text = "clicked"});
        keys.push_back(ui.consume_key({}, Key::Enter));
        if (keys.back()) ui.copy_text("entered");
        text_edit(ui, field, typed, {});
        pressed.push_back(ui.interact(held, id.with("held"), Sense::clickable()).pressed);
        if (ui.pass() == 0) ui.request_discard();
    };
    h.frame(show);
    h.window.focus.request(field);
    h.frame(show);
    h.click(on_button);
    h.key(Key::Enter);
    h.queue.push(TextEvent{"z"});
    clicks.clear();
    keys.clear();
    FrameOutput out = h.frame(show);
    EXPECT_EQ(out.passes, 2);
    EXPECT_EQ(begin_calls, 6);
    EXPECT_EQ(clicks, (std::vector<bool>{true, false}));
    EXPECT_EQ(keys, (std::vector<bool>{true, false}));
    ASSERT_EQ(out.commands.size(), 1u);
    EXPECT_EQ(std::get<command::Title>(out.commands[0]).text, "clicked");
    EXPECT_EQ(typed, "z");
    EXPECT_EQ(out.copied_text, "entered");
    // Only the last pass paints.
    ASSERT_EQ(out.layers.size(), 1u);
    ASSERT_FALSE(out.layers[0].shapes.empty());
    EXPECT_EQ(std::get<RectShape>(out.layers[0].shapes[0].shape).fill.r, 7);

    // A press taken in the first pass holds in the second, which sees no
    // button event of its own.
    pressed.clear();
    h.press(held.center());
    h.frame(show);
    EXPECT_EQ(pressed, (std::vector<bool>{true, true}));
    h.release(held.center());
    h.frame(show);
}

}  // namespace
}  // namespace ui_toolkit
