// Keyboard focus given back when modal dialogs, menus and other layers
// close, and focus requests that wait a few frames for their widget.
#include <gtest/gtest.h>

#include <utility>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Key;
using ui_toolkit::Rect;
using ui_toolkit::Sense;
using ui_toolkit::Ui;
using ui_toolkit::testing::Harness;

// The screen behind the dialogs: one field, drawn as the test says.
enum class Behind { Shown, Disabled, Gone };

struct FocusBench {
    Harness h;
    WidgetTheme theme = widget_theme(builtin_light_palette());
    const Id field = Id::from("behind-field");
    const Id outer_field = Id::from("outer-field");
    const Id inner_field = Id::from("inner-field");

    static dialog::DialogOptions options(const char* id) {
        return {.id = Id::from(id), .head = {.title = id}, .width = 300, .style = dialog::DialogStyle{}};
    }
    // One frame: the field behind, then the dialogs asked for, each with a
    // field of its own that takes focus on its first frame when `autofocus`.
    void frame(Behind behind, bool outer, bool inner, bool outer_autofocus = true) {
        h.frame([&](Ui& ui) {
            if (behind != Behind::Gone)
                ui.interact({{20, 20}, {180, 44}}, field,
                            behind == Behind::Shown ? Sense::focusable() : Sense::hover_only());
            auto dialog_with_field = [&](const char* id, Id f, bool autofocus) {
                dialog::open(ui, options(id), theme, [&](Ui& body) {
                    const auto r = body.interact(body.allocate({200, 24}), f, Sense::focusable());
                    if (autofocus) focus::autofocus(body, r);
                });
            };
            if (outer) dialog_with_field("outer", outer_field, outer_autofocus);
            if (inner) dialog_with_field("inner", inner_field, true);
        });
    }
    std::optional<Id> focused() const { return h.window.focus.focused(); }
    // The field behind has focus, then the outer dialog opens.
    void start(bool outer_autofocus = true) {
        h.frame([&](Ui& ui) {
            ui.interact({{20, 20}, {180, 44}}, field, Sense::focusable());
            ui.request_focus(field);
        });
        frame(Behind::Shown, true, false, outer_autofocus);
        frame(Behind::Shown, true, false, outer_autofocus);
    }
};

TEST(ModalFocusReturn, FieldDialogEscapeField) {
    FocusBench b;
    b.start();
    ASSERT_EQ(b.focused(), b.outer_field);
    b.h.key(Key::Escape);
    b.frame(Behind::Shown, true, false);  // the caller sees the close request
    b.frame(Behind::Shown, false, false);
    EXPECT_EQ(b.focused(), b.field);
}

TEST(ModalFocusReturn, NestedDialogs) {
    // Closing the inner one: focus goes to the outer one's field.
    FocusBench b;
    b.start();
    b.frame(Behind::Shown, true, true);
    b.frame(Behind::Shown, true, true);
    ASSERT_EQ(b.focused(), b.inner_field);
    b.frame(Behind::Shown, true, false);
    EXPECT_EQ(b.focused(), b.outer_field);

    // Both closed in one pass: to what had focus before the outer one.
    FocusBench both;
    both.start();
    both.frame(Behind::Shown, true, true);
    both.frame(Behind::Shown, true, true);
    both.frame(Behind::Shown, false, false);
    EXPECT_EQ(both.focused(), both.field);

    // The inner one remembers the field behind the outer one (which took no
    // focus): focus never goes behind the dialog still open.
    FocusBench behind;
    behind.start(false);
    ASSERT_EQ(behind.focused(), behind.field);
    behind.frame(Behind::Shown, true, true, false);
    behind.frame(Behind::Shown, true, true, false);
    ASSERT_EQ(behind.focused(), behind.inner_field);
    for (int i = 0; i < 6; ++i)
        behind.frame(Behind::Shown, true, false, false);
    EXPECT_NE(behind.focused(), behind.field);
}

TEST(ModalFocusReturn, TargetGoneDisabledOrLate) {
    struct Case {
        const char* name;
        Behind at_close;
        int frames_away;  // frames after the close before it is shown again; -1: never
        bool focused;
    };
    const Case cases[] = {
        {"gone for good", Behind::Gone, -1, false},
        {"disabled", Behind::Disabled, -1, false},
        {"laid out two frames late", Behind::Gone, 2, true},
        {"laid out four frames late", Behind::Gone, 4, true},
        {"laid out five frames late", Behind::Gone, 5, false},
    };
    for (const Case& c : cases) {
        FocusBench b;
        b.start();
        b.h.key(Key::Escape);
        b.frame(Behind::Shown, true, false);
        b.frame(c.at_close, false, false);  // the close frame
        for (int i = 1; i <= 7; ++i) {
            const bool back = c.frames_away >= 0 && i >= c.frames_away;
            b.frame(back ? Behind::Shown : c.at_close, false, false);
        }
        EXPECT_EQ(b.focused() == b.field, c.focused) << c.name;
    }
}

TEST(PendingFocus, NewestRequestPerWindow) {
    Harness h;
    const Id a = Id::from("a"), b = Id::from("b");
    ui_toolkit::WindowState second;
    const ui_toolkit::ViewportInfo second_view{.id = Id::from("second-window"), .inner_size = {400, 300}};
    auto draw = [&](Ui& ui) {
        ui.interact({{0, 0}, {50, 20}}, a, Sense::focusable());
        ui.interact({{0, 30}, {50, 50}}, b, Sense::focusable());
    };
    h.frame([&](Ui& ui) {
        focus::request_pending_focus(ui, a);
        focus::request_pending_focus(ui, b);  // replaces the first
        draw(ui);
    });
    EXPECT_EQ(h.window.focus.focused(), b);
    // A request in another window neither replaces nor is replaced.
    h.frame([&](Ui& ui) { focus::request_pending_focus(ui, a); });
    ui_toolkit::run_frame(h.ctx, second, {}, second_view, [&](Ui& ui) {
        focus::request_pending_focus(ui, b);
        draw(ui);
    });
    h.frame(draw);
    EXPECT_EQ(h.window.focus.focused(), a);
    EXPECT_EQ(second.focus.focused(), b);
}

// A page of two panes that take typing (a split's terminals) and a text
// field, a button beside them, and the layers that open over it and take
// the keyboard: a dialog with a field, a popup whose first row takes the
// keyboard (a menu opened by its key), a palette (a layer of the page's own
// whose query holds the keyboard), and a dialog a menu's row opens as the
// menu closes.
enum class Cover { None, Dialog, Popup, Palette, MenuThenDialog };

struct LayerBench {
    Harness h;
    WidgetTheme theme = widget_theme(builtin_light_palette());
    const Id left = Id::from("left-pane");
    const Id right = Id::from("right-pane");
    const Id field = Id::from("page-field");
    const Id button = Id::from("page-button");
    const Id popup = Id::from("page-popup");
    const Id row = Id::from("popup-row");
    const Id palette = Id::from("page-palette");
    const Id query = Id::from("palette-query");
    const Id dialog_field = Id::from("cover-dialog");
    Cover cover = Cover::None;
    bool popup_opened = false;
    bool button_clicked = false;

    void frame() {
        h.frame([&](Ui& ui) {
            focus::watch_layers(ui);
            ui.interact({{0, 100}, {400, 600}}, left, Sense::takes_keys());
            ui.interact({{400, 100}, {800, 600}}, right, Sense::takes_keys());
            ui.interact({{140, 20}, {400, 44}}, field, Sense::takes_keys());
            focus::mark_text_editor(ui.ctx(), field);
            if (ui.interact({{20, 20}, {120, 44}}, button, Sense::focusable()).clicked) button_clicked = true;
            if (cover == Cover::Popup || cover == Cover::MenuThenDialog) {
                if (!std::exchange(popup_opened, true)) ui.open_popup(popup);
                ui.popup(popup, {20, 50}, [&](Ui& body) {
                    const auto r = body.interact(body.allocate({160, 24}), row, Sense::focusable());
                    if (focus::was_shown(body, row)) body.request_focus(row);
                    if (cover == Cover::MenuThenDialog && body.consume_key({}, Key::Enter)) {
                        body.close_popup(popup);
                        cover = Cover::Dialog;
                    }
                    (void)r;
                });
            }
            if (cover == Cover::Palette) {
                if (ui.consume_key({}, Key::Escape)) {
                    cover = Cover::None;
                } else {
                    const ui_toolkit::LayerId layer{ui_toolkit::Order::Foreground, palette};
                    focus::hold_keyboard(ui, palette, layer);
                    ui.area({.id = palette,
                             .order = ui_toolkit::Order::Foreground,
                             .fixed_pos = ui_toolkit::Vec2{200, 200}},
                            [&](Ui& a) {
                                const auto r = a.interact(a.allocate({300, 30}), query, Sense::focusable());
                                if (!r.has_focus) a.request_focus(query);
                            });
                }
            }
            if (cover == Cover::Dialog) {
                const auto r = dialog::open(ui, FocusBench::options("cover"), theme, [&](Ui& body) {
                    focus::autofocus(body, body.interact(body.allocate({200, 24}), dialog_field, Sense::takes_keys()));
                });
                if (r.close_requested) cover = Cover::None;
            }
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    std::optional<Id> focused() const { return h.window.focus.focused(); }
};

// Whatever opened it (a click on a button, which leaves the keyboard where
// it was, or a key), a layer gives the keyboard back, when it closes, to the
// widget that held it when it opened: the right pane of the two, or the
// text field; by the end of the first frame that no longer draws it, so the
// keys of the next frame reach that widget.
TEST(LayerFocusReturn, EveryLayerGivesTheKeyboardBackToWhatHeldIt) {
    struct Case {
        const char* name;
        Cover cover;
        bool holder_is_field;
        // Frames from the frame that takes Escape to the end of the first
        // one that no longer draws the layer.
        int closing_frames;
    };
    const Case cases[] = {
        {"a dialog over the right pane", Cover::Dialog, false, 2},
        {"a dialog over the field", Cover::Dialog, true, 2},
        {"a menu over the right pane", Cover::Popup, false, 1},
        {"a menu over the field", Cover::Popup, true, 1},
        {"the palette over the right pane", Cover::Palette, false, 1},
        {"the palette over the field", Cover::Palette, true, 1},
        {"a dialog a menu's row opened, over the right pane", Cover::MenuThenDialog, false, 2},
        {"a dialog a menu's row opened, over the field", Cover::MenuThenDialog, true, 2},
    };
    for (const Case& c : cases) {
        LayerBench b;
        b.frame();
        const Id holder = c.holder_is_field ? b.field : b.right;
        b.h.click(c.holder_is_field ? ui_toolkit::Vec2{200, 30} : ui_toolkit::Vec2{600, 300});
        b.frame();
        ASSERT_EQ(b.focused(), holder) << c.name;
        b.h.click({60, 30});
        b.frame();
        ASSERT_TRUE(b.button_clicked) << c.name;
        ASSERT_EQ(b.focused(), holder) << c.name << ": a button's click leaves the keyboard";

        b.cover = c.cover;
        b.frames(3);
        ASSERT_NE(b.focused(), holder) << c.name << ": the layer takes the keyboard";
        if (c.cover == Cover::MenuThenDialog) {
            b.h.key(Key::Enter);
            b.frames(3);
            ASSERT_EQ(b.cover, Cover::Dialog) << c.name;
            ASSERT_EQ(b.focused(), b.dialog_field) << c.name;
        }
        b.h.key(Key::Escape);
        b.frames(c.closing_frames);
        EXPECT_EQ(b.focused(), holder) << c.name;
        b.frames(3);
        EXPECT_EQ(b.focused(), holder) << c.name << ": and keeps it";
    }
}

// Where the user put the keyboard before the layer closed (a click into
// the other pane while a menu is open) it stays.
TEST(LayerFocusReturn, AClickElsewhereBeforeTheCloseKeepsTheKeyboardThere) {
    LayerBench b;
    b.frame();
    b.h.click({600, 300});
    b.frame();
    b.cover = Cover::Popup;
    b.frames(3);
    ASSERT_EQ(b.focused(), b.row);
    b.h.click({100, 300});  // the left pane: the press outside closes the menu
    b.frames(3);
    EXPECT_TRUE(b.h.window.interaction.popups.empty());
    EXPECT_EQ(b.focused(), b.left);
}

}  // namespace
}  // namespace kestrune_ui_kit
