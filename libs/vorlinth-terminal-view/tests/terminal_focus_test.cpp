// Where the keys go around a terminal shown to take them: after its tab is
// chosen, after a dialog opened over it closes, and while its session is
// closed.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "terminal_widget_window.hpp"

namespace vorlinth_terminal_view {
namespace {

using ui_toolkit::Key;
using ui_toolkit::Sense;
using ui_toolkit::Ui;

// The window's top strip holds a control that is given the keyboard when
// `focus_control` is set (reached by Tab, or a field the user typed into)
// and counts the presses Enter and Space give it; below it the terminal,
// and over both, while `dialog` is set, a dialog whose field takes the
// keyboard, closed by its Escape.
struct FocusPage {
    TerminalWidgetWindow w;
    const ui_toolkit::Id control = ui_toolkit::Id::from("focus-page-control");
    bool dialog = false;
    bool focus_control = false;
    int control_presses = 0;
    std::string dialog_text;

    FocusPage() {
        w.above = [this](Ui& ui) {
            const auto r = ui.interact({{0, 0}, {120, 30}}, control, Sense::focusable());
            if (std::exchange(focus_control, false)) ui.request_focus(control);
            if (kestrune_ui_kit::focus::take_activation(ui, r)) ++control_presses;
        };
        w.over = [this](Ui& ui) {
            if (!dialog) return;
            const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::builtin_light_palette());
            kestrune_ui_kit::dialog::DialogOptions options;
            options.id = ui_toolkit::Id::from("focus-page-dialog");
            options.head.title = "dialog";
            options.width = 300;
            const auto r = kestrune_ui_kit::dialog::open(ui, options, theme, [&](Ui& body) {
                const ui_toolkit::Id field = body.make_id("field");
                const auto area = body.interact(body.allocate({200, 24}), field, Sense::focusable());
                kestrune_ui_kit::focus::autofocus(body, area);
                if (body.has_focus(field)) dialog_text += body.consume_text();
            });
            if (r.close_requested) dialog = false;
        };
        w.settle();
    }
    // A line and Return typed; what of it reached the terminal.
    std::string type_line(const std::string& text) {
        w.typed.clear();
        w.push(ui_toolkit::TextEvent{text});
        w.key(Key::Enter);
        w.settle();
        return w.typed;
    }
};

// Whatever held the keyboard when a tab was chosen, the terminal the tab
// shows takes it, and Return reaches the shell instead of pressing that
// control. A control given the keyboard beside a terminal already shown
// keeps it.
TEST(TerminalFocus, TheTerminalAChosenTabShowsTakesTheKeys) {
    FocusPage page;
    page.w.shown = false;
    page.focus_control = true;
    page.w.settle();
    page.focus_control = true;
    page.w.shown = true;
    page.w.step();
    EXPECT_EQ(page.type_line("echo ok"), "echo ok\r");
    EXPECT_EQ(page.control_presses, 0);

    page.focus_control = true;
    page.w.settle();
    EXPECT_EQ(page.type_line("ls"), "") << "a control on the page given the keys keeps them";
    EXPECT_EQ(page.control_presses, 1);
}

// A dialog opened by a click on a control over the terminal: the click
// leaves the keyboard with the terminal, and the dialog gives it back there
// on Escape, so a line typed next runs and its Return does not press the
// control (opening the dialog again). A terminal shown anew while the
// dialog is open leaves the keys in the dialog.
TEST(TerminalFocus, AClosedDialogGivesTheKeysBackToTheTerminalUnder) {
    FocusPage page;
    page.w.above = [&page](Ui& ui) {
        const auto r = ui.interact({{0, 0}, {120, 30}}, page.control, Sense::focusable());
        if (r.clicked) page.dialog = true;
        if (kestrune_ui_kit::focus::take_activation(ui, r)) ++page.control_presses;
    };
    page.w.click({60, 15});
    page.w.settle();
    ASSERT_TRUE(page.dialog);
    page.w.key(Key::Escape);
    page.w.settle();
    ASSERT_FALSE(page.dialog);
    EXPECT_EQ(page.type_line("echo ok"), "echo ok\r");
    EXPECT_EQ(page.control_presses, 0) << "Return did not press the control";
    EXPECT_FALSE(page.dialog);

    page.w.shown = false;
    page.dialog = true;
    page.w.settle();
    page.w.shown = true;
    page.w.settle();
    EXPECT_EQ(page.type_line("secret"), "") << "not from under an open dialog";
    EXPECT_EQ(page.dialog_text, "secret");
    page.w.key(Key::Escape);
    page.w.settle();
    EXPECT_EQ(page.type_line("pwd"), "pwd\r");
}

// A closed session's terminal, shown to take the keys, takes none but holds
// the keyboard: the card drawn over it answers Enter at once, rather than
// the control that held the keyboard when its tab was chosen.
TEST(TerminalFocus, AClosedSessionsTerminalHoldsTheKeyboardForWhatLiesOverIt) {
    FocusPage page;
    int card_enters = 0;
    page.w.over = [&](Ui& ui) {
        if (ui.has_focus(page.w.id) && ui.consume_key({}, Key::Enter)) ++card_enters;
    };
    page.w.interactive = false;
    page.w.shown = false;
    page.focus_control = true;
    page.w.settle();
    page.w.shown = true;
    page.w.settle();
    EXPECT_EQ(page.type_line("ls"), "") << "a closed session takes no keys";
    EXPECT_EQ(card_enters, 1);
    EXPECT_EQ(page.control_presses, 0);
}

}  // namespace
}  // namespace vorlinth_terminal_view
