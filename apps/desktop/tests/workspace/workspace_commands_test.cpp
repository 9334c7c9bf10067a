// The workspace's commands and the bound chords run once a frame: what
// each command changes, and when a pressed chord runs, is left alone or is
// taken from the other widgets.
#include "vorlinth_desktop/workspace/workspace_commands.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"

namespace vorlinth_desktop {
namespace workspace_commands_test {

using ui_toolkit::Key;
using ui_toolkit::Modifiers;
using workspace_records::Arrangement;
using workspace_records::Binding;
using Kind = workspace_records::WorkspaceCommand::Kind;

constexpr Modifiers kCtrlAlt{.ctrl = true, .alt = true};

// The id stays nil for commands that act on the current workspace; `Apply` is the one here that
// needs the id of a configuration.
Binding bound(Kind kind, std::string chord, Uuid id = {}) {
    return {.command = {.kind = kind, .id = id}, .chord = std::move(chord)};
}

// What holds the keyboard while the chord is pressed.
enum class Holder : std::uint8_t { Nothing, TextField, Terminal };

// An app in a headless window that runs the bound chords each frame, with
// a text field or a terminal's widget to take the keyboard, and counts the
// key presses no one took.
struct ShortcutWindow {
    ShortcutWindow() {
        app = testing::make_desktop_app(vorlinth_vault_service::VaultService::open(data.path() / "data.json"));
        vorlinth_sessions::TerminalSession s("shell");
        s.status = vorlinth_sessions::SessionState::Connected;
        // Kept before the session is moved into the registry, because the draw function needs it
        // each frame to name the terminal's widget.
        session = s.session_id;
        app->session_registry.sessions.push_back(std::move(s));
        window.draw = [this](ui_toolkit::Ui& ui) {
            kestrune_ui_kit::apply_theme_style(ui, false);
            // The command is taken out of `once` before it is called, so it runs in a single frame
            // however many are drawn after it.
            if (once) std::exchange(once, nullptr)(ui);
            const ui_toolkit::Id terminal = ui.make_id("terminal-widget");
            // Records this widget as the one that takes the session's keyboard. That is how focus
            // on it counts as a terminal having the keyboard and not as some other widget.
            vorlinth_app_widgets::set_terminal_focus_key(ui.ctx(), session, terminal);
            (void)ui.interact(ui_toolkit::Rect::from_min_size({0, 200}, {200, 100}), terminal,
                              ui_toolkit::Sense::focusable());
            const ui_toolkit::Id field_id = ui.make_id("chord-field");
            (void)kestrune_ui_kit::field::text_edit(
                ui, {.text = typed, .id = field_id, .hint = "field"},
                kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx())));
            // Focus is put back each frame if it has drifted, so the holder a test chose stays in
            // place while chords are pressed.
            if (holder == Holder::TextField && !ui.has_focus(field_id)) ui.request_focus(field_id);
            if (holder == Holder::Terminal && !ui.has_focus(terminal)) ui.request_focus(terminal);
            if (holder == Holder::Nothing && ui.focused()) ui.surrender_focus(*ui.focused());
            // Runs before the walk below, so a press that a chord has taken is gone when the rest
            // are counted. Swapping the two would count taken presses as left over.
            run_workspace_shortcuts(*app, ui);
            ui.input().walk([&](const ui_toolkit::Event& event) {
                const auto* key = std::get_if<ui_toolkit::KeyEvent>(&event);
                // Counts presses, auto-repeats included, but not releases.
                if (key && key->pressed && key->key != Key::Unknown) ++left_presses;
                // Keeping the event means that counting does not itself use up the press.
                return ui_toolkit::EventUse::Keep;
            });
        };
        window.frames(3);
    }
    // Shuts the app down while the window and the folders still exist, since members are destroyed
    // after this body has run.
    ~ShortcutWindow() { app->shutdown(); }
    // The draw function holds `this`, so a copy would go on drawing the first object.
    ShortcutWindow(const ShortcutWindow&) = delete;
    ShortcutWindow& operator=(const ShortcutWindow&) = delete;

    void hold(Holder h) {
        holder = h;
        // Focus is asked for during a frame, so a few frames are drawn for the change to settle
        // before a chord is pressed.
        window.frames(3);
    }
    // The chord pressed, with `repeats` auto-repeated presses, and let go.
    void press(Key key, Modifiers modifiers, int repeats = 0) {
        // The count starts afresh, so `left_presses` speaks of the latest call alone.
        left_presses = 0;
        auto* input = window.app->input(window.window);
        input->push(ui_toolkit::KeyEvent{.key = key, .modifiers = modifiers, .pressed = true});
        for (int n = 0; n < repeats; ++n)
            input->push(ui_toolkit::KeyEvent{.key = key, .modifiers = modifiers, .pressed = true, .repeat = true});
        // The first press and its repeats are queued together before any frame is drawn, and the
        // release is sent once they have been taken in.
        testing::frames_taking_input(*window.app, window.window);
        input->push(ui_toolkit::KeyEvent{.key = key, .modifiers = modifiers, .pressed = false});
        window.frames(1);
    }
    // One command run in the next frame.
    void run(const workspace_records::WorkspaceCommand& command) {
        once = [this, command](ui_toolkit::Ui& ui) { run_workspace_command(*app, ui, command); };
        // The command runs in the first frame; the second is drawn with its result.
        window.frames(2);
    }
    bool paused() const { return app->workspace.paused(); }

    // The preferences and data folders are declared before `app`, so they are removed after it is
    // destroyed.
    testing::PrefsFolder prefs;
    test_support::TempDir data{"vorlinth-workspace-commands"};
    std::unique_ptr<DesktopApp> app;
    testing::DialogWindow window{{600, 400}};
    Uuid session;
    Holder holder = Holder::Nothing;
    std::string typed;
    int left_presses = 0;
    std::function<void(ui_toolkit::Ui&)> once;
};

TEST(WorkspaceShortcuts, ABoundChordRunsOnceAndIsTakenUnlessAFieldHasTheKeyboard) {
    ShortcutWindow w;
    // Written in lower case with spaces around the plus signs, so the match also has to cope with
    // a chord typed this way.
    w.app->workspace.shared->bindings = {bound(Kind::Pause, "ctrl + alt + w")};
    // No space has been made yet, and the chord has to work all the same.
    ASSERT_TRUE(w.app->workspace.id.is_nil());
    EXPECT_FALSE(w.paused());

    // Nothing focused: it runs and no other widget sees the press.
    w.press(Key::W, kCtrlAlt);
    EXPECT_TRUE(w.paused());
    EXPECT_EQ(w.left_presses, 0);

    // Held down: the repeats run nothing more.
    w.press(Key::W, kCtrlAlt, 5);
    // Six presses arrive, one real and five repeats, with pause on. If each of them toggled, an
    // even number would leave it on; off shows that just the first one ran.
    EXPECT_FALSE(w.paused()) << "one toggle back";
    EXPECT_EQ(w.left_presses, 5) << "the repeats stay for the others";

    // Another chord, or one more modifier, is no match.
    w.press(Key::W, {.shift = true, .ctrl = true, .alt = true});
    w.press(Key::Q, kCtrlAlt);
    EXPECT_FALSE(w.paused());

    w.hold(Holder::Terminal);
    w.press(Key::W, kCtrlAlt);
    EXPECT_TRUE(w.paused()) << "a terminal's keyboard runs it";
    EXPECT_EQ(w.left_presses, 0) << "and the terminal does not get the press";

    w.hold(Holder::TextField);
    w.press(Key::W, kCtrlAlt);
    // Pause was already on from the terminal step, so still being on means the chord did not
    // toggle it.
    EXPECT_TRUE(w.paused()) << "a text field keeps its keys";
    EXPECT_EQ(w.left_presses, 1);

    // Under a modal, or with the palette open, nothing runs.
    w.hold(Holder::Nothing);
    // Each blocker is tried on its own: the settings are closed again before the palette opens.
    // Pause staying on through both shows that neither let the chord run.
    w.app->settings_open = true;
    w.press(Key::W, kCtrlAlt);
    EXPECT_TRUE(w.paused());
    w.app->settings_open = false;
    w.app->palette_open = true;
    w.press(Key::W, kCtrlAlt);
    EXPECT_TRUE(w.paused());
}

TEST(WorkspaceShortcuts, OnlyTheEarlierOfTwoEqualChordsAndNoRefusedChordFires) {
    ShortcutWindow w;
    // A hand-edited list: the same chord twice, and chords the check refuses.
    w.app->workspace.shared->bindings = {bound(Kind::Pause, "Alt+K"), bound(Kind::Open, "alt+k"),
                                         bound(Kind::Open, "Ctrl+W"), bound(Kind::Open, "Control+Alt+J"),
                                         bound(Kind::Open, "Cmd+Alt+J")};
    // Starting on another tab makes a wrongly run `Open` visible, since it would switch to the
    // workspace tab.
    w.app->current_tab = DesktopTab{DesktopTab::Vaults{}};
    w.press(Key::K, {.alt = true});
    // "Alt+K" and "alt+k" count as the same chord, and the first in the list wins: pause goes on
    // and the tab stays.
    EXPECT_TRUE(w.paused());
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Vaults>()) << "the later binding did not run";
    w.press(Key::W, {.ctrl = true});
    w.press(Key::J, kCtrlAlt);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Vaults>());
    // The count is reset by each `press`, so this 1 is the J press alone.
    EXPECT_EQ(w.left_presses, 1) << "a refused binding leaves its press alone";
}

TEST(WorkspaceCommand, OpenSettingsPauseZoomAndNextPaneChangeTheCurrentWorkspace) {
    ShortcutWindow w;
    TerminalWorkspace& ws = w.app->workspace;
    w.app->current_tab = DesktopTab{DesktopTab::Vaults{}};
    w.run({.kind = Kind::Open, .id = {}});
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Workspace>());

    w.app->current_tab = DesktopTab{DesktopTab::Vaults{}};
    const bool docked = ws.tool_panel_open;
    w.run({.kind = Kind::Settings, .id = {}});
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Workspace>());
    // The command both shows the workspace tab and flips the docked panel, so the check compares
    // with the state before and not with a fixed value.
    EXPECT_EQ(ws.tool_panel_open, !docked);
    EXPECT_FALSE(ws.narrow_tool_panel_open) << "the floating panel's flag is its own";

    // One pause switch for every space and window.
    const std::shared_ptr<bool> shared_pause = ws.pause_all;
    w.run({.kind = Kind::Pause, .id = {}});
    EXPECT_TRUE(*shared_pause);
    // The switch must be changed in place. Were the pointer replaced, others holding the old one
    // would miss the change.
    EXPECT_EQ(ws.pause_all.get(), shared_pause.get());
    w.run({.kind = Kind::Pause, .id = {}});
    EXPECT_FALSE(*shared_pause);

    ws.settings.current.arrangement = Arrangement::Single;
    ws.focus_request = false;
    w.run({.kind = Kind::NextPane, .id = {}});
    EXPECT_EQ(ws.focused_area, 0);
    // With a single area the next one is the same area, but the keyboard is still requested for
    // it.
    EXPECT_TRUE(ws.focus_request);
    ws.settings.current.arrangement = Arrangement::Grid33;
    std::vector<int> visited;
    // Ten steps over nine areas go once past the end: after 8 comes 0, then 1.
    for (int n = 0; n < 10; ++n) {
        ws.focus_request = false;
        // Puts the focus back to where the last step left it, so each step is judged by the
        // command alone and not by what the frames in between may do.
        ws.focused_area = static_cast<std::uint8_t>(visited.empty() ? 0 : visited.back());
        w.run({.kind = Kind::NextPane, .id = {}});
        visited.push_back(ws.focused_area);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0, 1}));

    ws.focused_area = 4;
    w.run({.kind = Kind::Zoom, .id = {}});
    // Zoom takes the focused area, here 4, and the same command a second time clears it.
    EXPECT_EQ(ws.zoomed_area, std::optional<std::uint8_t>(4));
    w.run({.kind = Kind::Zoom, .id = {}});
    EXPECT_FALSE(ws.zoomed_area);
}

TEST(WorkspaceCommand, ApplyTakesTheConfigurationsLayoutOrItsDesktop) {
    ShortcutWindow w;
    workspace_records::SavedLayout plain{.id = Uuid::new_v4(), .name = "두 칸", .layout = {}, .desktop = {}};
    plain.layout.arrangement = Arrangement::Columns;
    workspace_records::SavedLayout with_desktop{.id = Uuid::new_v4(), .name = "점검", .layout = {}, .desktop = {}};
    // This layout differs from the one in the desktop's space, Columns3 against Grid, so the
    // result tells which of the two was applied.
    with_desktop.layout.arrangement = Arrangement::Columns3;
    workspace_records::Space space{
        .id = Uuid::new_v4(), .name = "야간", .color = 2, .layout = {}, .tabs = {}, .windows = {}};
    space.layout.arrangement = Arrangement::Grid;
    with_desktop.desktop = workspace_records::Desktop{};
    with_desktop.desktop->spaces = {space};
    with_desktop.desktop->selected = {workspace_records::Screen::Kind::Workspace, space.id};
    w.app->workspace.settings.saved = {plain, with_desktop};

    // An id no configuration has: nothing changes, not even the tab.
    w.app->current_tab = DesktopTab{DesktopTab::Vaults{}};
    // Starts from the Vaults tab, so even a bare switch to the workspace would be noticed.
    w.run({.kind = Kind::Apply, .id = Uuid::new_v4()});
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Vaults>());
    EXPECT_FALSE(w.app->workspace.settings.active);

    // No space exists yet (a fresh profile): the configuration goes into
    // the first one, which the workspace tab's first frame then keeps.
    ASSERT_TRUE(w.app->desktop.spaces.empty());
    // A zoom left over from the old layout has to be cleared, since the slot may mean something
    // else, or nothing, in the new one.
    w.app->workspace.zoomed_area = 1;
    w.run({.kind = Kind::Apply, .id = plain.id});
    ASSERT_EQ(w.app->desktop.spaces.size(), 1U);
    EXPECT_EQ(w.app->selected_space, w.app->desktop.spaces[0].id);
    // This is what the workspace tab does when first shown. It must find the space made by the
    // command and not add a second one that would hide the applied layout.
    ensure_workspace(*w.app);
    EXPECT_EQ(w.app->desktop.spaces.size(), 1U);
    EXPECT_EQ(w.app->workspace.settings.current.arrangement, Arrangement::Columns);
    EXPECT_EQ(w.app->workspace.settings.active, std::optional(plain.id));
    EXPECT_FALSE(w.app->workspace.zoomed_area);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Workspace>());

    w.app->current_tab = DesktopTab{DesktopTab::Vaults{}};
    w.run({.kind = Kind::Apply, .id = with_desktop.id});
    EXPECT_EQ(w.app->workspace.settings.current.arrangement, Arrangement::Grid)
        << "the desktop's space, not the configuration's own layout";
    // The configuration's desktop replaces the spaces instead of adding to them: there is still
    // one, and it now has the saved name.
    ASSERT_EQ(w.app->desktop.spaces.size(), 1U);
    EXPECT_EQ(w.app->desktop.spaces[0].name, "야간");
    // The configuration is marked as active even though its own layout was not the one used.
    EXPECT_EQ(w.app->workspace.settings.active, std::optional(with_desktop.id));
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Workspace>());
}

}  // namespace workspace_commands_test
}  // namespace vorlinth_desktop
