#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"

// The workspace window: one frame of the current workspace with its full
// screen, toolbar, configuration-name dialog, body and the preference save
// when its layout changed; the workspace screen around it with the
// workspace settings window.
namespace vorlinth_desktop {

class DesktopApp;

// The workspace screen: the workspace window in its container and, while
// the settings page is set, the workspace settings window. `title` names
// the page for assistive tools (the selected space's name when empty).
void workspace_settings_window(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect drawing,
                               std::string_view title = {});

void workspace_window(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect drawing, std::string_view title = {});

// Full screen for the window `ui` draws: the placement, size, maximized
// state and the tool panel are remembered, the tool panel closes and the
// window goes full screen (on the layout's monitor when it names one that
// exists). Nothing when already full screen.
void enter_workspace_fullscreen(DesktopApp& app, ui_toolkit::Ui& ui);
// Back from full screen: the remembered placement (else the layout's place
// and size) and tool panel return.
void leave_workspace_fullscreen(DesktopApp& app, ui_toolkit::Ui& ui);

// The active configuration takes the current layout and desktop; nothing
// changes when none is active.
void save_active_configuration(DesktopApp& app);
// Appends a configuration named `name` holding the current layout and
// desktop and makes it active; the refusal's Korean text when the name is
// not acceptable.
std::optional<std::string_view> save_layout_as_new(workspace_records::Settings& settings, std::string_view name);
// The configuration's name checked against the others (the active one left
// out when renaming); the active configuration takes it on success.
std::optional<std::string_view> rename_active_configuration(workspace_records::Settings& settings,
                                                            std::string_view name);
// The saved configuration with `id` made current: its desktop restored, or
// its layout taken with the areas refilled; its windows, full screen and
// placement applied. An id no configuration carries changes nothing.
void apply_saved_configuration(DesktopApp& app, ui_toolkit::Ui& ui, const Uuid& id);

// The contents of the full-screen handle: the view's name, the state dot
// (none while the area is not visible), "도구 보이기", which reveals the
// toolbar, and "취소 (F11)"; whether that last was clicked, after which
// the caller leaves full screen.
struct FullscreenToolbarInput {
    std::string_view name;
    ui_toolkit::Color title_colour{};
    std::optional<ui_toolkit::Color> status_colour{};
    bool running = false;
};
bool fullscreen_toolbar(DesktopApp& app, ui_toolkit::Ui& ui, const FullscreenToolbarInput& input);
// The notice drawn instead of the areas while the workspace is paused.
void pause_notice(ui_toolkit::Ui& ui, ui_toolkit::Rect area);
// How long after full screen began its notice says how to leave it.
inline constexpr double kFullscreenNoticeSeconds = 8;
// The band that notice takes at the top of the drawing area.
inline constexpr float kFullscreenNoticeBand = 36;
// That notice, in a band of its own at the top of the drawing area while
// full screen has lasted less than `kFullscreenNoticeSeconds` (a revealed
// toolbar covers it); the window is drawn again when its time is up.
// Returns what is left of the drawing area for the areas: nothing they
// show lies under it.
ui_toolkit::Rect fullscreen_notice(ui_toolkit::Ui& ui, ui_toolkit::Rect drawing, double shown_for);
// The workspace's broadcast button and its popup of targets; the targets
// are pruned first.
ui_toolkit::Response broadcast_toggle(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
