// Keyboard focus given back when modal dialogs close, focus requests that
// wait a few frames for their widget, and the page's keyboard home taking
// the keys once nothing covers the page.
#include <gtest/gtest.h>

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

// A page whose keyboard home (a terminal) sits beside a button and a text
// field, and what covers it: a dialog with a field that takes the focus, a
// second dialog opened from it, or a popup.
enum class PageHolder { Button, Field };
enum class Cover { None, Dialog, TwoDialogs, Popup };

struct HomeBench {
    Harness h;
    WidgetTheme theme = widget_theme(builtin_light_palette());
    const Id home = Id::from("page-home");
    const Id button = Id::from("page-button");
    const Id field = Id::from("page-field");
    const Id popup = Id::from("page-popup");
    bool offer = true;

    void frame(Cover cover, std::optional<Id> request = std::nullopt) {
        h.frame([&](Ui& ui) {
            ui.interact({{0, 100}, {800, 600}}, home, Sense::focusable());
            if (offer) focus::offer_keyboard_home(ui, home);
            ui.interact({{20, 20}, {120, 44}}, button, Sense::focusable());
            ui.interact({{140, 20}, {400, 44}}, field, Sense::focusable());
            focus::mark_text_editor(ui.ctx(), field);
            if (request) ui.request_focus(*request);
            if (cover == Cover::Popup) {
                if (!ui.is_popup_open(popup)) ui.open_popup(popup);
                ui.popup(popup, {20, 50}, [](Ui& body) { body.allocate({160, 80}); });
            } else {
                ui.close_popup(popup);
            }
            const auto dialog_with_field = [&](const char* name) {
                dialog::open(ui, FocusBench::options(name), theme, [&](Ui& body) {
                    focus::autofocus(body, body.interact(body.allocate({200, 24}), Id::from(name), Sense::focusable()));
                });
            };
            if (cover == Cover::Dialog || cover == Cover::TwoDialogs) dialog_with_field("home-outer");
            if (cover == Cover::TwoDialogs) dialog_with_field("home-inner");
        });
    }
    std::optional<Id> focused() const { return h.window.focus.focused(); }
};

// The control that opened a dialog or a popup over the page would take the
// next keys (Enter pressing it again): once the page is uncovered they go to
// its home. A text field the user was typing into keeps them, and without a
// home the dialog's focus return stands.
TEST(KeyboardHome, TakesTheKeysWhenTheLastCoverCloses) {
    struct Case {
        const char* name;
        PageHolder before;
        Cover cover;
        bool offer;
        const char* after;  // "home", "button" or "field"
    };
    const Case cases[] = {
        {"a button opened a dialog", PageHolder::Button, Cover::Dialog, true, "home"},
        {"a button opened a popup", PageHolder::Button, Cover::Popup, true, "home"},
        {"a dialog over a text field", PageHolder::Field, Cover::Dialog, true, "field"},
        {"a popup over a text field", PageHolder::Field, Cover::Popup, true, "field"},
        {"two dialogs closed at once", PageHolder::Button, Cover::TwoDialogs, true, "home"},
        {"no home on the page", PageHolder::Button, Cover::Dialog, false, "button"},
    };
    for (const Case& c : cases) {
        HomeBench b;
        b.offer = c.offer;
        const Id holder = c.before == PageHolder::Button ? b.button : b.field;
        b.frame(Cover::None, holder);
        for (int i = 0; i < 3; ++i)
            b.frame(c.cover);
        EXPECT_NE(b.focused(), b.home) << c.name << ": not while covered";
        b.frame(Cover::None);
        b.frame(Cover::None);
        const Id expected = std::string_view(c.after) == "home"     ? b.home
                            : std::string_view(c.after) == "button" ? b.button
                                                                    : b.field;
        EXPECT_EQ(b.focused(), expected) << c.name;
    }
}

// The inner of two dialogs closing leaves the page covered: the outer one's
// field gets the keys back, and the home only once the outer one closes.
// Nothing covering the page, a control the user clicked keeps the keys.
TEST(KeyboardHome, WaitsForTheOuterDialogAndLeavesAClickedControlAlone) {
    HomeBench b;
    b.frame(Cover::None, b.button);
    for (int i = 0; i < 3; ++i)
        b.frame(Cover::TwoDialogs);
    ASSERT_EQ(b.focused(), Id::from("home-inner"));
    b.frame(Cover::Dialog);
    b.frame(Cover::Dialog);
    EXPECT_EQ(b.focused(), Id::from("home-outer"));
    b.frame(Cover::None);
    EXPECT_EQ(b.focused(), b.home);

    b.frame(Cover::None, b.button);
    for (int i = 0; i < 3; ++i)
        b.frame(Cover::None);
    EXPECT_EQ(b.focused(), b.button);
}

}  // namespace
}  // namespace kestrune_ui_kit
