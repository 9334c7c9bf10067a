// The modal dialog frame driven by synthetic input: showings, keys, moving
// and resizing, the scrim and the footer.
#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"

namespace kestrune_ui_kit::dialog {
namespace {

using ui_toolkit::Color;
using ui_toolkit::Key;
using ui_toolkit::Sense;
using ui_toolkit::Ui;
using ui_toolkit::testing::Harness;

// A user-sized styled dialog, 400 x 300 in the harness's 800 x 600 window:
// its window spans (200, 150) to (600, 450) when nothing moved it.
DialogOptions sized_dialog(const char* id = "frame-test") {
    // The order of the buttons matters to the tests: DialogResponse::chosen and button_rects use
    // the same indices, 0 for OK and 1 for Cancel. The enter option is left unset, so Enter
    // follows the submit button unless a test says otherwise.
    return {
        .id = Id::from(id),
        .head = {.title = "Sessions", .close_label = "Close"},
        .buttons = {{.label = "OK", .role = ButtonRole::Submit}, {.label = "Cancel", .kind = ButtonKind::Secondary}},
        .grip_label = "Resize",
        .size_mode = SizeMode::UserSized,
        .width = 400,
        .height = 300,
        .min_width = 300,
        .min_height = 200,
        .style = DialogStyle{}};
}

// Runs the dialog in a harness and keeps what the last frame gave back. The bench never acts on a
// response: after a close request the dialog stays until a test passes a null options pointer.
struct DialogBench {
    Harness h;
    WidgetTheme theme = widget_theme(builtin_light_palette());
    DialogResponse last{};
    ui_toolkit::FrameOutput output{};

    // A frame with the dialog shown (or not), what the test draws before it
    // and what it looks at after it.
    void frame(const DialogOptions* o, const Body& body = {}, const std::function<void(Ui&)>& around = {},
               const std::function<void(Ui&)>& after = {}) {
        output = h.frame([&](Ui& ui) {
            if (around) around(ui);
            // Only a frame with options writes last. After a frame with a null pointer it still
            // holds the response of the showing before, so look at it only after the next frame
            // with the dialog.
            if (o)
                last = open(
                    ui, *o, theme, body ? body : [](Ui&) {});
            if (after) after(ui);
        });
    }
    // Press, move and release all arrive in the next frame. Tests run two frames after a drag: the
    // first handles it, the second shows the window at its new place or size.
    void drag(Vec2 from, Vec2 to) {
        h.press(from);
        h.move(to);
        h.release(to);
    }
};

// Runs the same resize and move twice, with and without keep_geometry. The grip drag makes 400 x
// 300 into 430 x 320, the move shifts that by (50, 10), and one frame without the dialog then
// decides whether the result survives.
TEST(DialogShowing, NewShowingForgetsGeometryUnlessKept) {
    for (bool keep : {false, true}) {
        DialogBench b;
        DialogOptions o = sized_dialog();
        o.keep_geometry = keep;
        b.frame(&o);
        b.frame(&o);
        EXPECT_EQ(b.last.window_rect, (Rect{{200, 150}, {600, 450}}));
        b.drag({593, 443}, {623, 463});  // the grip: 30 wider, 20 taller
        b.frame(&o);
        b.frame(&o);
        EXPECT_EQ(b.last.window_rect, (Rect{{200, 150}, {630, 470}}));
        b.drag({300, 392}, {350, 402});  // the window itself, between body and footer
        b.frame(&o);
        b.frame(&o);
        EXPECT_EQ(b.last.window_rect, (Rect{{250, 160}, {680, 480}}));
        b.frame(nullptr);  // one frame without the dialog
        b.frame(&o);
        b.frame(&o);
        const Rect expected = keep ? Rect{{250, 160}, {680, 480}} : Rect{{200, 150}, {600, 450}};
        EXPECT_EQ(b.last.window_rect, expected) << "keep_geometry " << keep;
    }
}

TEST(DialogKeys, EscapeBeforeTheBodyAndEnterAfterIt) {
    DialogBench b;
    const DialogOptions o = sized_dialog();
    const Id field = Id::from("body-field");
    bool body_saw_escape = false;
    auto body = [&](Ui& ui) {
        const auto r = ui.interact(ui.allocate({200, 24}), field, Sense::focusable());
        focus::autofocus(ui, r);
        // The body asks for Escape as well, so the flag stays false only if the dialog consumed
        // the key before it ran the body. The |= keeps a hit from an earlier frame.
        body_saw_escape |= ui.consume_key({}, Key::Escape);
    };
    b.frame(&o, body);
    b.frame(&o, body);
    ASSERT_EQ(b.h.window.focus.focused(), field);
    // A focused widget that is no text field (a button, a list) keeps Enter.
    b.h.key(Key::Enter);
    b.frame(&o, body);
    EXPECT_FALSE(b.last.submitted);
    // Escape and Enter together: Escape closes, Enter is not looked at.
    b.h.key(Key::Escape);
    b.h.key(Key::Enter);
    b.frame(&o, body);
    EXPECT_TRUE(b.last.close_requested);
    EXPECT_FALSE(b.last.submitted);
    EXPECT_FALSE(body_saw_escape);
}

// An unset enter takes its answer from the submit button's enabled state, while a set one
// overrides it both ways: with true, Enter submits and reports button 0 even though that button is
// disabled.
TEST(DialogKeys, EnterByTheSubmitButton) {
    struct Case {
        const char* name;
        std::optional<bool> enter;
        bool submit_enabled;
        bool submits;
    };
    const Case cases[] = {
        {"follows the enabled submit button", std::nullopt, true, true},
        {"follows the disabled submit button", std::nullopt, false, false},
        {"switched off outright", false, true, false},
        {"switched on outright", true, false, true},
    };
    for (const Case& c : cases) {
        DialogBench b;
        DialogOptions o = sized_dialog();
        o.enter = c.enter;
        o.buttons[0].enabled = c.submit_enabled;
        b.frame(&o);
        b.h.key(Key::Enter);
        b.frame(&o);
        EXPECT_EQ(b.last.submitted, c.submits) << c.name;
        EXPECT_EQ(b.last.chosen, c.submits ? std::optional<std::size_t>(0) : std::nullopt) << c.name;
    }
}

// A combo box's list opened by a click (which leaves the keyboard in the
// dialog's field) keeps Escape and Enter: the dialog neither closes nor
// submits until the list is gone.
TEST(DialogKeys, OpenPopupKeepsEscapeAndEnter) {
    DialogBench b;
    const DialogOptions o = sized_dialog();
    const Id list = Id::from("combo-list");
    bool popup_shown = false;
    auto body = [&](Ui& ui) {
        // Opened in one numbered frame only. Opening it whenever the body runs would bring the
        // list back after Escape closed it, and the later checks could not tell whose key it was.
        if (ui.frame() == 1) ui.open_popup(list);
        popup_shown = ui.popup(list, {260, 220}, [](Ui& p) { p.allocate({80, 60}); });
    };
    b.frame(&o, body);
    b.frame(&o, body);
    ASSERT_TRUE(popup_shown);
    b.h.key(Key::Enter);
    b.frame(&o, body);
    EXPECT_FALSE(b.last.submitted);
    // This Escape is spent on the list: popup_shown is false by the end of the frame, and the
    // dialog reports no close request. The next Enter and Escape then reach the dialog.
    b.h.key(Key::Escape);
    b.frame(&o, body);
    EXPECT_FALSE(popup_shown);
    EXPECT_FALSE(b.last.close_requested);
    b.h.key(Key::Enter);
    b.frame(&o, body);
    EXPECT_TRUE(b.last.submitted);
    b.h.key(Key::Escape);
    b.frame(&o, body);
    EXPECT_TRUE(b.last.close_requested);
}

TEST(DialogKeys, OnlyTheTopModalReacts) {
    DialogBench b;
    const DialogOptions lower = sized_dialog("lower");
    const DialogOptions upper = sized_dialog("upper");
    DialogResponse lower_response;
    // The lower dialog is opened through around, before the bench opens the upper one in the same
    // frame, which puts it underneath. Its response needs a variable of its own because last holds
    // the upper one's.
    auto both = [&](Ui& ui) { lower_response = open(ui, lower, b.theme, [](Ui&) {}); };
    b.frame(&upper, {}, both);
    b.frame(&upper, {}, both);
    b.h.key(Key::Enter);
    b.frame(&upper, {}, both);
    EXPECT_FALSE(lower_response.submitted);
    EXPECT_TRUE(b.last.submitted);
    b.h.key(Key::Escape);
    b.frame(&upper, {}, both);
    EXPECT_FALSE(lower_response.close_requested);
    EXPECT_TRUE(b.last.close_requested);
}

TEST(DialogKeys, ClickedButtonWinsOverEnter) {
    DialogBench b;
    const DialogOptions o = sized_dialog();
    std::vector<Rect> rects;
    b.frame(&o);
    // The rects are read after the dialog was drawn in this frame, and serve as click targets for
    // the next one.
    b.frame(&o, {}, [&](Ui& ui) { rects = button_rects(ui); });
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_LT(rects[0].max.x, rects[1].min.x);  // the submit button left of the trailing one
    b.h.key(Key::Enter);
    b.h.click(rects[1].center());
    b.frame(&o);
    EXPECT_TRUE(b.last.submitted);
    // With both inputs in one frame, submitted is true but chosen names the clicked Cancel, index
    // 1, and not the submit button's 0. Code that reads submitted alone would take this click for
    // OK.
    EXPECT_EQ(b.last.chosen, std::optional<std::size_t>(1));
}

TEST(DialogResize, HandlesByMovableAndAllSides) {
    struct Case {
        const char* name;
        bool movable;
        bool all_sides;
        bool left_handles;
    };
    const Case cases[] = {
        {"fixed in place", false, false, false},
        {"fixed in place, all sides", false, true, true},
        {"movable", true, false, true},
    };
    for (const Case& c : cases) {
        DialogBench b;
        DialogOptions o = sized_dialog();
        o.movable = c.movable;
        o.all_sides = c.all_sides;
        std::vector<bool> exists;
        // Runs after the dialog in the same frame and asks for each of the eight handles by the id
        // made from the dialog's id and the handle's number; a handle that was not laid out has no
        // widget.
        auto probe = [&](Ui& ui) {
            exists.clear();
            for (std::uint8_t n = 0; n < 8; ++n)
                exists.push_back(ui.widget(edge_id(o.id, ResizeHandle(n))).has_value());
        };
        b.frame(&o);
        b.frame(&o, {}, {}, probe);
        const bool l = c.left_handles;
        // Handles 1, 3 and 7 exist in all three cases; the other five need a movable dialog or
        // all_sides.
        EXPECT_EQ(exists, (std::vector<bool>{l, true, l, true, l, l, l, true})) << c.name;
        // The left edge dragged 50 points out.
        b.drag({203, 300}, {153, 300});
        b.frame(&o);
        b.frame(&o);
        const Rect w = b.last.window_rect;
        if (!l) {
            EXPECT_EQ(w, (Rect{{200, 150}, {600, 450}})) << c.name;
        } else if (c.movable) {
            EXPECT_EQ(w, (Rect{{150, 150}, {600, 450}})) << c.name;  // the right edge stays
        } else {
            // The width grows by the same 50 points to 450, but a dialog fixed in place is centred
            // again: (800 - 450) / 2 = 175. So the dragged edge moves only 25 points, and the
            // right edge moves 25 the other way.
            EXPECT_EQ(w, (Rect{{175, 150}, {625, 450}})) << c.name;  // wider, still centred
        }
    }
}

TEST(DialogResize, CornersKeepTheOppositeCornerAndLimitsHold) {
    DialogBench b;
    const DialogOptions o = sized_dialog();
    b.frame(&o);
    b.frame(&o);
    b.drag({205, 155}, {185, 125});  // top left, 20 and 30 out
    b.frame(&o);
    b.frame(&o);
    EXPECT_EQ(b.last.window_rect, (Rect{{180, 120}, {600, 450}}));
    // Far past the minimum: 300 x 200 and the bottom right corner stays.
    b.drag({185, 125}, {585, 425});
    b.frame(&o);
    b.frame(&o);
    // The window was 420 x 330, and a drag of (400, 300) would leave 20 x 30. The minimum size is
    // taken off the fixed corner instead: 600 - 300 = 300 and 450 - 200 = 250.
    EXPECT_EQ(b.last.window_rect, (Rect{{300, 250}, {600, 450}}));
    // Far past the screen: its size minus 40 at most.
    b.drag({595, 445}, {1595, 1445});
    b.frame(&o);
    b.frame(&o);
    // Only the size is checked here, 800 - 40 by 600 - 40, not where the window ends up.
    EXPECT_EQ(b.last.window_rect.size(), (Vec2{760, 560}));
}

// The colours the grip icon was painted in, in the last frame.
std::vector<Color> grip_colours(const ui_toolkit::FrameOutput& out, Rect outer) {
    // The icon's shapes are recognised by their clip rect alone, which must match exactly. For a
    // window ending at (600, 450) it spans (582, 432) to (598, 448). If the icon's place or clip
    // changes, nothing matches and the result is empty.
    const Rect clip = Rect{outer.max - Vec2{17, 17}, outer.max - Vec2{3, 3}}.expand(1);
    std::vector<Color> colours;
    for (const auto& layer : out.layers)
        for (const auto& s : layer.shapes) {
            if (s.clip != clip) continue;
            // Paths count by their stroke colour and circles by their fill; other shapes with the
            // same clip are passed over.
            if (auto* p = std::get_if<ui_toolkit::PathShape>(&s.shape)) colours.push_back(p->stroke.color);
            if (auto* c = std::get_if<ui_toolkit::CircleShape>(&s.shape)) colours.push_back(c->fill);
        }
    return colours;
}

TEST(DialogResize, GripColourFollowsHoverAndDrag) {
    DialogBench b;
    const DialogOptions o = sized_dialog();
    const Rect outer{{200, 150}, {600, 450}};
    const Color rest = b.theme.text_muted.faded(0.6f);
    b.frame(&o);
    b.frame(&o);
    auto all_are = [](const std::vector<Color>& cs, Color c) {
        // An empty list must fail: all_of is true for no elements, so a grip that was not found
        // would otherwise pass as having the right colour.
        return !cs.empty() && std::all_of(cs.begin(), cs.end(), [&](Color x) { return x == c; });
    };
    EXPECT_TRUE(all_are(grip_colours(b.output, outer), rest));
    b.h.move({593, 443});
    b.frame(&o);
    EXPECT_TRUE(all_are(grip_colours(b.output, outer), b.theme.accent));
    EXPECT_EQ(b.output.cursor, ui_toolkit::CursorShape::ResizeNwSe);
    b.h.press({593, 443});
    b.h.move({603, 453});
    b.frame(&o);  // dragging; the new size shows from the next frame
    EXPECT_TRUE(all_are(grip_colours(b.output, outer), b.theme.accent));
    b.h.release({603, 453});
    b.h.move({100, 100});
    b.frame(&o);
    b.frame(&o);
    // The pointer has left the grip, so the resting colour is back. The icon is now looked for at
    // the corner of the enlarged window, since the drag of (10, 10) moved it from (600, 450) to
    // (610, 460).
    EXPECT_TRUE(all_are(grip_colours(b.output, {{200, 150}, {610, 460}}), rest));
}

TEST(DialogScrim, ColoursLayersAndPresses) {
    for (bool dark : {false, true}) {
        DialogBench b;
        b.theme = widget_theme(dark ? builtin_dark_palette() : builtin_light_palette());
        const DialogOptions o = sized_dialog();
        const Id below = Id::from("below");
        bool below_clicked = false;
        auto around = [&](Ui& ui) {
            below_clicked |= ui.interact({{40, 40}, {160, 80}}, below, Sense::clickable()).clicked;
        };
        b.frame(&o, {}, around);
        b.frame(&o, {}, around);
        // The scrim's layer id is derived from the dialog's id with this string, so the string
        // here has to match the one the dialog uses.
        const Id scrim_id = o.id.with("kestrune_ui_kit::dialog::scrim");
        // 99 stands for not found: the assertion below stops the test before the index is used to
        // read a layer that is not there.
        std::size_t scrim_at = 99, window_at = 99;
        for (std::size_t i = 0; i < b.output.layers.size(); ++i) {
            if (b.output.layers[i].layer.id == scrim_id) scrim_at = i;
            if (b.output.layers[i].layer.id == o.id) window_at = i;
        }
        ASSERT_LT(scrim_at, b.output.layers.size());
        EXPECT_EQ(window_at, scrim_at + 1);  // directly above its own scrim
        EXPECT_EQ(b.output.layers[window_at].layer.order, ui_toolkit::Order::Foreground);
        const auto& fill = std::get<ui_toolkit::RectShape>(b.output.layers[scrim_at].shapes.front().shape);
        EXPECT_EQ(fill.fill, (Color{0, 0, 0, static_cast<std::uint8_t>(dark ? 150 : 70)}));
        EXPECT_EQ(fill.rect, (Rect{{0, 0}, {800, 600}}));
        // This is the centre of the widget below and lies outside the dialog, which starts at x =
        // 200. Without the scrim in between the press would reach that widget.
        b.h.click({100, 60});
        b.frame(&o, {}, around);
        EXPECT_TRUE(b.last.scrim_clicked);
        EXPECT_FALSE(below_clicked);
        EXPECT_FALSE(b.last.close_requested);  // the caller decides
    }
    // No scrim and no layer given: the middle order.
    DialogBench b;
    DialogOptions o = sized_dialog();
    o.scrim = false;
    b.frame(&o);
    b.frame(&o);
    ASSERT_FALSE(b.output.layers.empty());
    // The last layer is the topmost one, here the dialog itself.
    EXPECT_EQ(b.output.layers.back().layer.order, ui_toolkit::Order::Middle);
}

TEST(DialogHead, CustomHeadReplacesTheKitsHead) {
    DialogBench b;
    DialogOptions o = sized_dialog();
    int custom_calls = 0;
    bool ask_close = false;
    b.frame(&o);
    b.frame(&o);
    EXPECT_FALSE(b.last.close_id.is_null());
    // The kit's close button closes.
    b.h.click(b.last.window_rect.min + Vec2{400 - 1 - 8 - 14, 1 + 21.5f});
    b.frame(&o);
    EXPECT_TRUE(b.last.close_requested);
    // The callback's return value is the close request. It reads ask_close by reference, so the
    // test can change the answer between frames without setting the option again.
    o.custom_head = [&](Ui&, Rect) {
        ++custom_calls;
        return ask_close;
    };
    b.frame(&o);
    EXPECT_TRUE(b.last.close_id.is_null());
    EXPECT_FALSE(b.last.close_requested);
    ask_close = true;
    b.frame(&o);
    EXPECT_TRUE(b.last.close_requested);
    // Two frames were drawn with the custom head, so it is called once per frame.
    EXPECT_EQ(custom_calls, 2);
}

TEST(DialogFooter, HeightsByRows) {
    DialogBench b;
    const DialogStyle st;
    const std::vector<DialogButton> two = sized_dialog().buttons;
    const std::vector<DialogButton> three = {{.label = "Help", .role = ButtonRole::Leading}, two[0], two[1]};
    // No dialog is shown; the checks run inside a frame because the height functions need a Ui and
    // the width available to work out the rows. No buttons means no footer at all, hence the
    // zeros.
    b.frame(nullptr, {}, [&](Ui& ui) {
        EXPECT_EQ(styled_footer_height(st, ui, b.theme, 366, {}), 0);
        EXPECT_EQ(footer_height(ui, b.theme, 366, {}), 0);
        EXPECT_EQ(styled_footer_height(st, ui, b.theme, 366, two), 55);  // 1 + 8 + 34 + 12
        EXPECT_EQ(footer_height(ui, b.theme, 366, two), 51);             // 8 + 1 + 8 + 34
        // "OK" is 16 points wide in the test's text: its button still 72.
        EXPECT_EQ(button_width(ui, b.theme, "OK"), 72);
        // Each further row adds 42 points. Two buttons of at least 72 do not fit in 140, which
        // gives two rows and 97; at 100 wide each of the three buttons has its own row, which
        // gives 139.
        EXPECT_EQ(styled_footer_height(st, ui, b.theme, 140, two), 55 + 42);
        EXPECT_EQ(styled_footer_height(st, ui, b.theme, 100, three), 55 + 2 * 42);
    });
}

TEST(DialogBody, OverflowTurnsTheScrollAreaOnAndOff) {
    struct Case {
        float extra;  // over the body's cap
        bool overflow;
    };
    // 600-point screen: cap = 552 - (2 + 44 + 14 + 16 + 55) = 421.
    const Case cases[] = {{-100, false}, {0.5f, false}, {1, true}, {600, true}};
    for (const Case& c : cases) {
        DialogBench b;
        DialogOptions o = sized_dialog();
        o.size_mode = SizeMode::AutoHeight;
        float content = 421 + c.extra;
        // Reads content by reference, so setting it to 50 further down shrinks the body of the
        // same showing.
        auto body = [&](Ui& ui) { ui.allocate({100, content}); };
        // Several frames are needed to settle, because whether the content overflows is known only
        // once it has been laid out, and the scroll area follows in a later frame.
        b.frame(&o, body);
        b.frame(&o, body);
        b.frame(&o, body);
        const float shown = b.last.body_rect.height();
        EXPECT_EQ(shown, c.overflow ? 421 : std::min(content, 421.0f)) << c.extra;
        // The overflow flag lives in the context's memory under an id derived from the dialog's.
        // It may not be there at all, so the check below treats a null pointer as no overflow.
        const bool* flag = b.h.ctx.memory().get<bool>(o.id.with("kestrune_ui_kit::dialog::overflow"));
        EXPECT_EQ(flag && *flag, c.overflow) << c.extra;
        if (!c.overflow) continue;
        content = 50;  // shrinks: the scroll area goes a frame later
        b.frame(&o, body);
        b.frame(&o, body);
        b.frame(&o, body);
        EXPECT_EQ(b.last.body_rect.height(), 50) << c.extra;
    }
}

TEST(DialogMovableFrame, HeadDragsExceptOverTheCloseButton) {
    DialogBench b;
    DialogOptions o{.id = Id::from("settings-like"),
                    .head = {.title = "Settings", .close_label = "Close"},
                    .size_mode = SizeMode::FixedHeight,
                    .width = 500,
                    .height = 400,
                    .head_drag = true};
    b.frame(&o);
    b.frame(&o);
    const Rect start = b.last.window_rect;
    // Without a style the window is larger than the size asked for, by 12 points on each side: 500
    // + 24 by 400 + 24. Centred, it starts at (138, 88).
    EXPECT_EQ(start.size(), (Vec2{524, 424}));
    // Inside the rightmost 40 points of the head: nothing moves.
    const Vec2 head_right{start.max.x - 12 - 20, start.min.y + 12 + 10};
    b.drag(head_right, head_right + Vec2{-60, 40});
    b.frame(&o);
    b.frame(&o);
    EXPECT_EQ(b.last.window_rect, start);
    const Vec2 head{start.min.x + 60, start.min.y + 20};
    b.drag(head, head + Vec2{-60, 40});
    b.frame(&o);
    b.frame(&o);
    EXPECT_EQ(b.last.window_rect, start.translate({-60, 40}));
    // Dragging the window elsewhere does not move it: the head does.
    b.drag({start.min.x + 200, start.max.y - 30}, {start.min.x + 260, start.max.y});
    b.frame(&o);
    EXPECT_EQ(b.last.window_rect, start.translate({-60, 40}));
    // Reset: placed automatically again in the next frame.
    b.frame(&o, {}, [&](Ui& ui) { reset_position(ui, o.id); });
    b.frame(&o);
    EXPECT_EQ(b.last.window_rect, start);
}

}  // namespace
}  // namespace kestrune_ui_kit::dialog
