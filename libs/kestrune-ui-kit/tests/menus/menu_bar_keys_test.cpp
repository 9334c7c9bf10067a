/*
 * Checks keyboard control of a menu bar: an Alt tap or F10 highlights a title, the arrows move
 * through titles, entries and submenus, and Escape gives the focus back. The fixture draws a bar
 * of three menus and then an editor that holds the focus; its key helpers run one frame per call,
 * after which tests read the highlighted title, the open menu's index and the focused entry's
 * label. The bar is drawn first, so the editor's claim on F10 has to be made in a frame before the
 * key. A menu opens in the key's own frame, and tests run one more before checking its first
 * entry.
 */
#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Key;
using ui_toolkit::KeyEvent;
using ui_toolkit::Modifiers;
using ui_toolkit::Rect;

// A focused window with a separate bar of three menus over an editor that
// holds the focus. Menu i lists "i-0", "i-1" (a submenu of "i-s0" and
// "i-s1") and "i-2".
struct KeysBar {
    ui_toolkit::testing::Harness h;
    const Id bar_id = Id::from("keys-bar");
    const Id editor = Id::from("keys-editor");
    std::vector<std::string> titles = {"File", "Edit", "View"};
    // Holds the latest frame's answer: the index of the open menu, if there is one, and the title
    // responses whose rectangles the tests click.
    menu::BarResult result;
    ui_toolkit::FrameOutput out;
    WidgetTheme theme = widget_theme(builtin_light_palette());
    // The bar drawn in a disabled region, as while a dialog is up.
    bool disabled = false;
    // The editor takes F10 itself while it has the focus, as a terminal does.
    bool editor_claims_f10 = false;
    // The F10 presses left in the frame's input after the bar and the editor.
    int f10_left = 0;

    // The first frame makes the editor known before it is given the focus; the second lets the
    // request settle, so every test starts with the editor focused.
    KeysBar() {
        h.viewport.focused = true;
        frame();
        h.window.focus.request(editor);
        frame();
    }
    void entries(ui_toolkit::Ui& ui, std::size_t i) {
        const std::string n = std::to_string(i);
        menu::item(ui, theme, {.label = n + "-0"});
        auto opener = menu::item(ui, theme, {.label = n + "-1", .submenu = true});
        // Nothing in this fixture opens the submenu itself. The popup is tied to its entry by this
        // derived id, which must be the one the kit uses.
        const Id sub = opener.id.with("submenu");
        // Placed at the entry's top right corner, so the submenu opens beside its opener.
        ui.popup(sub, {opener.rect.max.x, opener.rect.min.y}, [&](ui_toolkit::Ui& ui) {
            // Reserves a width of 120 without adding any height above the first entry.
            ui.allocate({120, 0});
            menu::item(ui, theme, {.label = n + "-s0"});
            menu::item(ui, theme, {.label = n + "-s1"});
        });
        menu::item(ui, theme, {.label = n + "-2"});
    }
    void frame() {
        out = h.frame([&](ui_toolkit::Ui& ui) {
            ui.child(Rect{{0, 0}, {800, 600}}, Id::from("keys-window"), [&](ui_toolkit::Ui& ui) {
                ui.scope(Id::from("keys-bar-scope"), ui.max_rect(), ui.clip_rect(), [&](ui_toolkit::Ui& ui) {
                    // Disabling applies inside this scope only, so the editor below stays enabled.
                    if (disabled) ui.set_enabled(false);
                    result = menu::bar(ui, bar_id, titles, to_kit_colors(builtin_light_palette()), true,
                                       menu::Placement::Separate,
                                       [&](ui_toolkit::Ui& ui, std::size_t i) { entries(ui, i); });
                });
                ui.interact(Rect{{0, 300}, {200, 330}}, editor, ui_toolkit::Sense::focusable());
                // The claim is renewed in each frame in which the editor has the focus; it is not
                // a lasting setting.
                if (editor_claims_f10 && ui.has_focus(editor)) menu::claim_f10(ui, editor);
                f10_left = 0;
                // Runs after the bar and the editor, so an F10 that either has taken is no longer
                // seen. Returning Keep means that counting takes nothing from the queue.
                ui.walk_events([&](const ui_toolkit::Event& event) {
                    const auto* k = std::get_if<KeyEvent>(&event);
                    if (k && k->pressed && k->key == Key::F10) ++f10_left;
                    return ui_toolkit::EventUse::Keep;
                });
            });
        });
    }
    void key(Key k, Modifiers m = {}) {
        h.key(k, m);
        frame();
    }
    // Alt going down or up alone arrives as a key event without a key.
    void alt(bool down, Modifiers others = {}) {
        // The modifiers describe the state after the change: alt is set on the press and already
        // cleared on the release.
        Modifiers m = others;
        m.alt = down;
        h.queue.push(KeyEvent{Key::Unknown, m, down, false});
        frame();
    }
    std::optional<std::size_t> highlighted() { return menu::highlighted_title(h.ctx, bar_id); }
    // An empty string means that nothing has the focus; "?" means that the focused id has no entry
    // in the last frame's accessibility output.
    std::string focused_label() const {
        const auto f = h.window.focus.focused();
        if (!f) return "";
        for (const auto& a : out.access)
            if (a.id == *f) return a.label;
        return "?";
    }
};

TEST(MenuBarKeys, AltTapAndF10HighlightTheFirstTitle) {
    struct Step {
        std::string name;
        std::function<void(KeysBar&)> run;
        bool highlights;
    };
    // An Alt tap counts only if Alt goes down and up alone. Another key, another modifier, a click
    // or a disabled spell in between spoils it, as does a modifier that was held from the start.
    const Step steps[] = {
        {"Alt tap", [](KeysBar& b) { b.alt(true), b.alt(false); }, true},
        {"F10", [](KeysBar& b) { b.key(Key::F10); }, true},
        {"Shift+F10", [](KeysBar& b) { b.key(Key::F10, Modifiers::with_shift()); }, false},
        {"Alt+Tab",
         [](KeysBar& b) {
             b.alt(true);
             b.key(Key::Tab, {.alt = true});
             b.alt(false);
         },
         false},
        {"Alt+F4",
         [](KeysBar& b) {
             b.alt(true);
             b.key(Key::F4, {.alt = true});
             b.alt(false);
         },
         false},
        {"Alt then Ctrl",
         [](KeysBar& b) {
             b.alt(true);
             // Ctrl joins while Alt is still down, so the later release of Alt is no longer a tap.
             b.alt(true, Modifiers::with_ctrl());
             b.alt(false);
         },
         false},
        {"Shift then Alt",
         [](KeysBar& b) {
             b.alt(true, Modifiers::with_shift());
             b.alt(false, Modifiers::with_shift());
         },
         false},
        {"Alt held while a dialog came and went (the window manager's Alt+F4)",
         [](KeysBar& b) {
             b.alt(true);
             b.disabled = true;
             // The release arrives while the bar is disabled. The bar must forget the pending
             // press instead of completing the tap in the frame after it is enabled again.
             b.alt(false);
             b.disabled = false;
             b.frame();
         },
         false},
        {"Alt and a click",
         [](KeysBar& b) {
             b.alt(true);
             b.h.click({600, 500});
             b.frame();
             b.alt(false);
         },
         false},
    };
    for (const auto& s : steps) {
        KeysBar b;
        s.run(b);
        EXPECT_EQ(b.highlighted() == std::optional<std::size_t>(0), s.highlights) << s.name;
        if (s.highlights) {
            EXPECT_FALSE(b.h.window.focus.focused()) << s.name << ": the editor gives up the focus";
        }
    }
}

// A widget that claims F10 (a terminal, where it is a program's key) keeps it
// while it has the focus; an Alt tap still highlights the bar, and once the
// widget stops claiming, F10 is the bar's again.
TEST(MenuBarKeys, F10StaysWithAFocusedWidgetThatClaimsIt) {
    KeysBar b;
    b.editor_claims_f10 = true;
    // Puts the claim in place before the key, since the bar handles F10 ahead of the editor's call
    // within a frame.
    b.frame();
    b.key(Key::F10);
    EXPECT_FALSE(b.highlighted());
    EXPECT_EQ(b.f10_left, 1) << "left for the editor";
    EXPECT_TRUE(b.h.window.focus.has_focus(b.editor));
    b.alt(true);
    b.alt(false);
    EXPECT_EQ(b.highlighted(), std::optional<std::size_t>(0)) << "an Alt tap";
    // Escape ends the highlight first, so the focus request that follows starts from a bar that is
    // not active.
    b.key(Key::Escape);
    b.h.window.focus.request(b.editor);
    b.frame();
    ASSERT_FALSE(b.highlighted());
    b.editor_claims_f10 = false;
    // Two frames without a claim let the old one lapse before F10 is tried again.
    b.frame();
    b.frame();
    b.key(Key::F10);
    EXPECT_EQ(b.highlighted(), std::optional<std::size_t>(0)) << "nobody claims it";
    EXPECT_EQ(b.f10_left, 0);
}

TEST(MenuBarKeys, ADisabledBarOpensNothingAndClosesItsOpenMenu) {
    KeysBar b;
    b.h.click(b.result.titles[0].rect.center());
    b.frame();
    ASSERT_EQ(b.result.open, std::optional<std::size_t>(0));
    b.disabled = true;
    b.frame();
    EXPECT_FALSE(b.result.open) << "the open menu closed";
    // Tries the pointer and the keyboard in turn; each must leave the disabled bar closed and
    // without a highlight.
    for (auto open : std::vector<std::function<void()>>{[&] { b.h.click(b.result.titles[1].rect.center()); },
                                                        [&] { b.h.key(Key::F10); }}) {
        open();
        // The second frame would reveal a menu that opens one frame late.
        b.frame();
        b.frame();
        EXPECT_FALSE(b.result.open);
        EXPECT_FALSE(b.highlighted());
    }
    b.disabled = false;
    // The bar reacts to the first click after it is enabled, with nothing left over from the
    // ignored input.
    b.h.click(b.result.titles[1].rect.center());
    b.frame();
    EXPECT_EQ(b.result.open, std::optional<std::size_t>(1));
}

TEST(MenuBarKeys, TitlesWrapAndOpenWithTheirFirstEntryFocused) {
    KeysBar b;
    b.key(Key::F10);
    // The highlight starts at index 0, so a step to the left wraps to 2, and a step to the right
    // from there wraps to 0.
    b.key(Key::ArrowLeft);
    EXPECT_EQ(b.highlighted(), 2u) << "left from the first title";
    b.key(Key::ArrowRight);
    EXPECT_EQ(b.highlighted(), 0u) << "right from the last title";
    b.key(Key::ArrowDown);
    EXPECT_EQ(b.result.open, 0u);
    // The menu is already open here; its first entry is checked for the focus one frame later.
    b.frame();
    EXPECT_EQ(b.focused_label(), "0-0");

    // While a menu is open from the keyboard, Alt taps and F10 change nothing.
    b.alt(true);
    b.alt(false);
    b.key(Key::F10);
    EXPECT_EQ(b.result.open, 0u);
    EXPECT_EQ(b.highlighted(), 0u);
    EXPECT_EQ(b.focused_label(), "0-0");
}

TEST(MenuBarKeys, ArrowsWalkEntriesAndSubmenus) {
    KeysBar b;
    b.key(Key::F10);
    b.key(Key::Enter);
    b.frame();
    ASSERT_EQ(b.focused_label(), "0-0");
    b.key(Key::ArrowUp);
    EXPECT_EQ(b.focused_label(), "0-2") << "up from the first wraps to the last";
    b.key(Key::ArrowDown);
    EXPECT_EQ(b.focused_label(), "0-0") << "down from the last wraps to the first";
    b.key(Key::ArrowDown);
    EXPECT_EQ(b.focused_label(), "0-1");

    b.key(Key::ArrowRight);
    b.frame();
    EXPECT_EQ(b.focused_label(), "0-s0") << "right opens the submenu at its first entry";
    // The top-level index stays 0 while the submenu is open: a submenu does not count as another
    // open menu.
    EXPECT_EQ(b.result.open, 0u);
    b.key(Key::ArrowDown);
    EXPECT_EQ(b.focused_label(), "0-s1") << "down stays inside the submenu";
    b.key(Key::ArrowLeft);
    EXPECT_EQ(b.focused_label(), "0-1") << "left closes just the submenu";
    EXPECT_EQ(b.result.open, 0u);
    // The accessibility output belongs to the last frame drawn, so one more frame is needed before
    // the closed submenu's rows are gone from it.
    b.frame();
    for (const auto& a : b.out.access)
        EXPECT_NE(a.label, "0-s0") << "the submenu is closed";

    // Moves from "0-1" to the plain entry "0-0", because Right on "0-1" would open the submenu
    // again.
    b.key(Key::ArrowUp);
    b.key(Key::ArrowRight);
    EXPECT_EQ(b.result.open, 1u) << "right on a plain entry: the next menu";
    b.frame();
    EXPECT_EQ(b.focused_label(), "1-0");
    // Starting from menu 1, the first Left opens menu 0 and the second wraps to menu 2.
    b.key(Key::ArrowLeft);
    b.key(Key::ArrowLeft);
    EXPECT_EQ(b.result.open, 2u) << "left in a top-level menu: the previous one, wrapping";
    b.key(Key::Escape);
    b.frame();
    EXPECT_FALSE(b.result.open);
    // The editor lost the focus when F10 activated the bar, and leaving the menus returns it
    // there.
    EXPECT_TRUE(b.h.window.focus.has_focus(b.editor)) << "the focus goes back";
}

}  // namespace
}  // namespace kestrune_ui_kit
