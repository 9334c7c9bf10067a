#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/scenes/scene_packs.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"
#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"
#include "vorlinth_desktop_prefs/workspace/settings.hpp"
#include "vorlinth_triggers/session_metrics.hpp"

// What the scene hosts inside the program share: the chosen colour theme,
// the live data a scene is painted with, the workspace's scene pane, the
// effect sounds of the scenes' ticks and the lock screen's picture.
namespace vorlinth_desktop {

class DesktopApp;

// The first theme whose id is exactly `palette`, the built-in ones before
// the installed; the green one when none is.
kestrune_ui_kit::SceneTheme find_scene_theme(std::span<const kestrune_ui_kit::SceneTheme> installed,
                                             std::string_view palette);
kestrune_ui_kit::SceneTheme current_scene_theme(const DesktopApp& app);

// One row per open session, in session order, at the trigger clock's now.
std::vector<vorlinth_triggers::SessionMetricsRow> scene_session_rows(const DesktopApp& app);
// Appends the rows' new lines to the app's event log.
void update_event_log(DesktopApp& app, std::span<const vorlinth_triggers::SessionMetricsRow> rows);
// The same from the sessions as they are now: run every frame, whether a
// scene shows or not, so that a line carries the time its event was seen
// rather than the time a scene was next shown.
void follow_sessions_in_event_log(DesktopApp& app);
// A shown scene (a workspace area's, an overlay's) asks for its next frame
// 33 ms on (`kSceneRepaintSeconds`), about 30 a second, as the lock screen's
// scene does: a scene is made to be watched at that pace, and a faster
// screen's every refresh would only cost the machine more. Nothing while
// the window is minimised.
void ask_scene_refresh(ui_toolkit::Ui& ui);
// The visible screen of the first connected session, a text per row; none
// without a connected session.
std::vector<std::string> scene_terminal_lines(const DesktopApp& app);

// Paints scene `kind` with the sessions, the event log and (for the memory
// dump only) the terminal lines; the event log takes the rows in first.
void paint_scene_with_feed(DesktopApp& app, SceneCanvas& canvas, ui_toolkit::Rect rect, std::uint8_t kind,
                           double time);

// The content of a workspace area that holds a scene: the console for
// "deck", the scene itself for any other.
void show_hacker_pane(DesktopApp& app, ui_toolkit::Ui& ui, vorlinth_desktop_prefs::workspace::SceneKind kind);

// The sound a kind ticks with and its period in scene seconds.
struct SceneTickRule {
    std::uint8_t sound = 4;
    double period = 6;
    friend bool operator==(const SceneTickRule&, const SceneTickRule&) = default;
};
SceneTickRule scene_tick_rule(std::uint8_t kind);

// With the effect sounds on: the kind's sound once its tick count changes
// (never on the first frame it is seen), at most one sound a quarter second
// over all kinds, none while locked.
void play_scene_tick_sound(DesktopApp& app, ui_toolkit::Context& ctx, std::uint8_t kind, double t);

// The saved configuration the lock screen draws by; none when the setting
// is blank or names none.
const vorlinth_desktop_prefs::workspace::SavedLayout* find_lock_workspace(const DesktopApp& app);
// The layout that configuration shows: the live one while it is the applied
// configuration (unsaved changes show), else the stored one.
const vorlinth_desktop_prefs::workspace::WorkspaceLayout* lock_workspace_layout(const DesktopApp& app);

// The lock screen's picture: the lock workspace's scenes in its layout, every
// other area (the console included) as glyph rain, 1-point separators; rain
// over the whole rect without a workspace. No session data reaches it.
void paint_lock_screen_scene(const DesktopApp& app, SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_lock_screen_scene(const DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect rect, double t);

// The operation mode's scene: the focused workspace area's while the
// workspace shows and that area holds a scene, else the console.
vorlinth_desktop_prefs::workspace::SceneKind operation_mode_scene(const DesktopApp& app);
// The menu's command: opens the operation mode unless locked or a dialog is
// open.
void open_operation_mode(DesktopApp& app);

}  // namespace vorlinth_desktop
