// The capture field taking a chord press.
#include "vorlinth_app_widgets/shortcut_capture.hpp"

#include <gtest/gtest.h>

#include <array>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/label_check.hpp"
#include "widget_screenshots.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Key;
using ui_toolkit::Modifiers;

// The field alone in a headless window, bound to the test's values.
struct CaptureWindow {
    std::unique_ptr<ui_toolkit::Application> app;
    ui_toolkit::WindowHandle window{};
    // This and the next two members are bound to the field, which writes the new shortcut, the
    // capture state and the refusal message back into them.
    std::string shortcut = "Ctrl+Alt+L";
    bool capturing = false;
    std::optional<std::string> error;
    // The workspace binds Ctrl+Alt+W.
    std::array<std::string_view, 1> bound{"ctrl+alt+w"};
    // Text that reached a widget drawn after the field.
    std::string typed_after;

    // The window callback captures this, so the object must stay at its address while the window
    // lives.
    explicit CaptureWindow(bool dark = false) : app(test_shots::styled_headless_app(dark)) {
        window = app->open_window({.title = "capture", .size = {460, 120}}, [this, dark](ui_toolkit::Ui& ui) {
            const auto theme = kestrune_ui_kit::widget_theme(dark ? kestrune_ui_kit::builtin_dark_palette()
                                                                  : kestrune_ui_kit::builtin_light_palette());
            ui.painter().rect(ui.screen_rect(), 0, theme.surface);
            ui.child(ui.screen_rect().expand(-16), ui.make_id("body"), [&](ui_toolkit::Ui& body) {
                shortcut_capture_field(body, theme, {shortcut, capturing, error, bound});
            });
            // Runs after the field, so it collects only the text that the field left unconsumed.
            typed_after += ui.consume_text();
        });
        // Gives node() and shows() an output to read before any input.
        frame();
    }
    void frame() { app->step(true); }
    // Down and up arrive in one frame; the second frame paints the state that the key led to.
    void press(Key key, Modifiers modifiers = {}) {
        app->input(window)->push(ui_toolkit::KeyEvent{key, modifiers, true, false});
        app->input(window)->push(ui_toolkit::KeyEvent{key, modifiers, false, false});
        frame();
        frame();
    }
    // The result points into the last output, so use it before the next frame. click() takes the
    // centre out first for that reason.
    const ui_toolkit::AccessNode* node(ui_toolkit::AccessRole role, std::string_view label) {
        for (const auto& n : app->last_output(window)->access)
            if (n.role == role && n.label == label) return &n;
        return nullptr;
    }
    // False means that no button with this label was shown. The pointer moves in a frame of its
    // own so that the button is hovered before the press.
    bool click(std::string_view label) {
        const auto* n = node(ui_toolkit::AccessRole::Button, label);
        if (!n) return false;
        const auto at = n->rect.center();
        app->input(window)->push(ui_toolkit::PointerMoved{at});
        frame();
        app->input(window)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true});
        app->input(window)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = false});
        frame();
        frame();
        return true;
    }
    // Compares whole labels, not parts of them.
    bool shows(std::string_view text) {
        for (const auto& label : ui_toolkit::testing::painted_labels(*app->last_output(window)))
            if (label.text == text) return true;
        return false;
    }
    void shoot(const std::string& name) { test_shots::save_widget_shot(app->presented(window).value(), name); }
};

TEST(ShortcutCaptureField, AChordPressedReplacesTheShortcutAndEscapeKeepsIt) {
    CaptureWindow w;
    EXPECT_TRUE(w.shows("Ctrl+Alt+L"));
    ASSERT_TRUE(w.click("변경"));
    EXPECT_TRUE(w.capturing);
    EXPECT_TRUE(w.shows("키를 누르세요…"));
    EXPECT_EQ(w.node(ui_toolkit::AccessRole::Button, "지우기"), nullptr) << "nothing to clear while capturing";
    w.shoot("shortcut-capture-waiting");
    // The modifiers go down first; alone they are no chord.
    w.press(Key::Unknown, {.ctrl = true});
    EXPECT_TRUE(w.capturing);
    // Pushed by hand because the letter's text event has to arrive with the key, as it does when
    // typing. No release follows, so the chord is taken when the key goes down.
    w.app->input(w.window)->push(ui_toolkit::KeyEvent{Key::K, {.ctrl = true, .alt = true}, true, false});
    w.app->input(w.window)->push(ui_toolkit::TextEvent{"k"});
    w.frame();
    w.frame();
    EXPECT_FALSE(w.capturing);
    EXPECT_EQ(w.shortcut, "Ctrl+Alt+K");
    EXPECT_FALSE(w.error);
    EXPECT_EQ(w.typed_after, "") << "the capture's input reaches nothing else";
    EXPECT_TRUE(w.shows("Ctrl+Alt+K"));

    // Starts a second capture, which Escape must end with the shortcut from the first still in
    // place.
    ASSERT_TRUE(w.click("변경"));
    w.press(Key::Escape);
    EXPECT_FALSE(w.capturing);
    EXPECT_EQ(w.shortcut, "Ctrl+Alt+K");
    EXPECT_FALSE(w.error) << "Escape adds no message";
}

TEST(ShortcutCaptureField, ARefusedChordLeavesTheShortcutWithItsMessage) {
    struct Case {
        Key key;
        Modifiers modifiers;
        std::string_view message;
    };
    // A has no modifier. Ctrl+Alt+W meets the entry in bound, which is written in lower case, so
    // the match cannot depend on capitals. Each case gets a fresh window, since a refusal leaves
    // its message behind.
    for (const Case& c :
         {Case{Key::A, {}, kShortcutModifierError}, Case{Key::K, {.ctrl = true}, kShortcutConflictError},
          Case{Key::Menu, {.ctrl = true}, kShortcutFormatError},
          Case{Key::W, {.ctrl = true, .alt = true}, kShortcutTakenError}}) {
        SCOPED_TRACE(c.message);
        CaptureWindow w;
        ASSERT_TRUE(w.click("변경"));
        w.press(c.key, c.modifiers);
        // A refusal ends the capture too; another try needs a new click.
        EXPECT_FALSE(w.capturing);
        EXPECT_EQ(w.shortcut, "Ctrl+Alt+L");
        ASSERT_TRUE(w.error);
        EXPECT_EQ(*w.error, c.message);
        EXPECT_TRUE(w.shows(c.message));
        if (c.key == Key::A) w.shoot("shortcut-capture-refused");
    }
}

TEST(ShortcutCaptureField, AnEmptyShortcutReadsNoneWithoutClear) {
    for (const bool dark : {false, true}) {
        CaptureWindow w(dark);
        // Clearing works without a capture and leaves an empty string, shown as the word for none.
        ASSERT_TRUE(w.click("지우기"));
        EXPECT_EQ(w.shortcut, "");
        EXPECT_TRUE(w.shows("없음"));
        EXPECT_EQ(w.node(ui_toolkit::AccessRole::Button, "지우기"), nullptr);
        EXPECT_NE(w.node(ui_toolkit::AccessRole::Button, "변경"), nullptr);
        w.shoot(dark ? "shortcut-capture-empty-dark" : "shortcut-capture-empty-light");
    }
}

}  // namespace
}  // namespace vorlinth_app_widgets
