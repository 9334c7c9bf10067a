// What each step of the frame does.
#include "vorlinth_desktop/workspace/broadcast.hpp"
#include "vorlinth_desktop/frame/frame_steps.hpp"
#include "vorlinth_desktop/cloud/cloud_page_state.hpp"

#include <utility>
#include <array>

#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/system/browser.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/windows/window_state.hpp"
#include "ui_toolkit/panels.hpp"
#include "vorlinth_desktop/menus/app_shortcuts.hpp"
#include "vorlinth_desktop/menus/command_palette_entries.hpp"
#include "vorlinth_desktop/sessions/connection_prompts.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/frame/end_of_frame.hpp"
#include "vorlinth_desktop/library/entity_editors.hpp"
#include "vorlinth_desktop/frame/frame_intake.hpp"
#include "vorlinth_desktop/update/notices_frame.hpp"
#include "vorlinth_desktop/update/periphery_dialogs.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/monitoring/monitor_pump.hpp"
#include "vorlinth_desktop/hosts/host_delete.hpp"
#include "vorlinth_desktop/library/known_hosts_import.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_app_widgets/typed_path_dialog.hpp"
#include "vorlinth_desktop/scenes/scene_hosts.hpp"
#include "vorlinth_desktop/scenes/scene_market.hpp"
#include "vorlinth_desktop/scenes/scene_themes.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_desktop/sessions/session_confirm.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop/sessions/session_windows.hpp"
#include "vorlinth_desktop/sessions/session_view.hpp"
#include "vorlinth_desktop/settings/sync_actions.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop/sftp/sftp_events.hpp"
#include "vorlinth_desktop/sftp/sftp_screen.hpp"
#include "vorlinth_desktop/shell/shell_frame.hpp"
#include "vorlinth_desktop/triggers/trigger_frame.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/workspace_window.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "vorlinth_desktop/update/update_entry_points.hpp"

namespace vorlinth_desktop {
namespace {

constexpr std::array<std::string_view, static_cast<std::size_t>(FrameStep::EndOfFrame) + 1> kStepNames{
    "intake",
    "lock screen",
    "deferred sync",
    "overlays",
    "cloud inventory",
    "sync job",
    "data file watch",
    "startup requests",
    "session lifecycle",
    "trigger engine",
    "monitoring samples",
    "remote os",
    "auto reconnects",
    "prune selection",
    "sftp events",
    "serial poll",
    "update check",
    "announcements",
    "sftp focus",
    "keyboard",
    "auto placement",
    "command palette",
    "window output",
    "fullscreen workspace",
    "panel layout",
    "pending close",
    "host editor",
    "new-group-modal",
    "log-viewer-modal",
    "import-known-modal",
    "host-exchange-modal",
    "sftp-rename sftp-delete",
    "session-action-confirm paste-confirm",
    "scene-market",
    "host-key connection-password",
    "host-delete-confirm",
    "new-snippet-modal",
    "new-forward-modal",
    "new-identity-modal identity-rename-modal",
    "settings",
    "typed-path-modal",
    "end of frame",
};

// A session tab whose session went away shows the last one, or the vaults.
void clamp_session_tab(DesktopApp& app) {
    auto* tab = std::get_if<DesktopTab::Session>(&app.current_tab.value);
    if (!tab) return;
    const std::size_t count = app.session_registry.sessions.size();
    if (count == 0) {
        app.current_tab = DesktopTab{};
    } else if (tab->index >= count) {
        tab->index = count - 1;
    }
}

// The market's packs land in the scene store; "색 묶음" reads them from
// there, and a pack new in the library becomes the scenes' palette.
void show_scene_market(DesktopApp& app, ui_toolkit::Ui& ui) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const std::string site = kestrune_ui_kit::account::AccountServiceOptions::default_base_address();
    const SceneMarketContext context{
        .theme = theme,
        .language = vorlinth_i18n::current_language(),
        .site_base = site,
        .reload_market_scenes = [&app] { reload_market_scenes(app.installed_scene_themes); },
        .set_scene_palette =
            [&app](std::string palette) {
                app.session_registry.terminal.scene_palette = std::move(palette);
                app.save_prefs();
            },
        // A browser that does not start leaves the dialog as it is.
        .open_url = [](std::string url) { (void)kestrune_ui_kit::browser::open(url); },
        .open_account =
            [&app, &ui] {
                vorlinth_app_widgets::request_open_account(ui.ctx());
                app.run_app_command(ui, AppCommand::Settings, 0);
            },
    };
    scene_market_frame(ui, app.scene_market, context);
}

}  // namespace

std::string_view frame_step_name(FrameStep step) {
    return kStepNames[static_cast<std::size_t>(step)];
}

bool FrameSteps::run(FrameStep step, DesktopApp& app, ui_toolkit::Ui& ui) {
    switch (step) {
        case FrameStep::Intake:
            app.typed_paths = vorlinth_app_widgets::typed_path_requests(ui.ctx());
            run_frame_intake(app, ui);
            run_app_lock_intake(app, ui);
            // Locked or not, a scene shown or not: each line of the scenes'
            // event log carries the time its event was seen.
            follow_sessions_in_event_log(app);
            return false;
        case FrameStep::LockScreen:
            run_lock_screen_frame(app, ui);
            hide_workspace_windows(app, ui);
            return false;
        case FrameStep::DeferredSync:
            // The start-up sync check that the lock screen held back runs on
            // the first unlocked frame, and only then.
            if (settle_after_unlock(app)) poll_auto_sync(app);
            return false;
        case FrameStep::Overlays:
            run_scene_overlays(app, ui);
            return false;
        case FrameStep::CloudInventory:
            // A job outlives the page: its result is taken in whether or not
            // the cloud page is shown.
            poll_cloud_sync_job(app);
            return false;
        case FrameStep::SyncJob:
            // The sync page's job, taken in as the cloud job is: its answer
            // lands whether or not the settings window is open.
            return poll_sync_job(app);
        case FrameStep::TriggerEngine:
            run_trigger_engine(app, ui);
            return false;
        case FrameStep::DataFileWatch:
            app.take_in_saves(ui);
            app.watch_data_file(ui.time());
            return false;
        case FrameStep::StartupRequests:
            run_startup_requests(app, ui);
            return false;
        case FrameStep::SessionLifecycle: {
            const bool more = run_session_lifecycle(app);
            drop_stale_connection_prompts(app);
            return more;
        }
        case FrameStep::MonitoringSamples:
            pump_monitor_state(app.monitoring, collector_sessions(app.session_registry.sessions));
            return false;
        case FrameStep::RemoteOs:
            remember_monitored_systems(app);
            return false;
        case FrameStep::AutoReconnects:
            run_reconnects_unless_confirming(app, ui);
            return false;
        case FrameStep::SftpEvents:
            app.failure_reports.sftp += apply_sftp_events(app.sftp, sftp_app_lines(app));
            // The failures of the frame, the sessions' included, each to a
            // report job of its own while automatic reports are on.
            queue_failure_reports(app.failure_reports, app.diagnostics.settings, app.error_report.services);
            return false;
        case FrameStep::PruneSelection:
            run_prune_selection(app);
            // Whatever is drawn: a target that left its area or its
            // connection must stop receiving what is typed elsewhere.
            prune_workspace_broadcasts(app);
            return false;
        case FrameStep::SftpFocus:
            take_sftp_focus_request(app, ui);
            return false;
        case FrameStep::Keyboard:
            // The window manager's close asks what Ctrl+Q asks. (While
            // locked it closes at once, as the lock screen's own quit does:
            // no question is drawn over the lock.)
            take_window_close(app, ui);
            run_app_shortcuts(app, ui);
            return false;
        case FrameStep::AutoPlacement:
            auto_place_session(app, kestrune_ui_kit::list_monitors(ui.viewport().monitors));
            return false;
        case FrameStep::CommandPalette:
            show_command_palette(app, ui);
            return false;
        case FrameStep::WindowOutput:
            apply_zoom(app, ui);
            if (app.window_.track(ui) && app.window_.maximized_known) app.last_seen_maximized_ = app.window_.maximized;
            // The layout keeps the main window's place and size: taken here,
            // with the window's own fields, a move is one change of the
            // preferences, and the first frame's look at them already holds it.
            store_workspace_window_state(app);
            if (app.workspace_focus_request && app.workspace_focus_request->is_nil()) {
                app.workspace_focus_request.reset();
                ui.send(ui_toolkit::command::Focus{});
            }
            clamp_session_tab(app);
            return false;
        case FrameStep::FullscreenWorkspace: {
            // Only the workspace, without margins; the windows it keeps
            // beside the main one stay.
            const ui_toolkit::Color fill = kestrune_ui_kit::current_palette(ui.ctx()).bg_app;
            ui_toolkit::PanelLayout(ui.screen_rect())
                .central(ui, ui.make_id("fullscreen-workspace"), {}, fill,
                         [&](ui_toolkit::Ui& inner) { workspace_settings_window(app, inner, inner.max_rect()); });
            show_detached_sessions(app, ui);
            show_workspace_windows(app, ui);
            return false;
        }
        case FrameStep::PanelLayout:
            show_shell(app, ui);
            // The new-tab page, the hosts page and "save and connect" ask
            // for the selected host; it opens once, after the pages drew.
            if (std::exchange(app.open_selected_host_requested, false)) open_selected_host(app, ui);
            return false;
        case FrameStep::LogViewerDialog:
            dialogs::run_log_viewer_dialog(app, ui);
            return false;
        case FrameStep::HostEditorDialog:
            show_host_editor(app, ui);
            return false;
        case FrameStep::GroupEditorDialog:
            show_group_editor(app, ui);
            return false;
        case FrameStep::SnippetEditorDialog:
            show_snippet_editor(app, ui);
            return false;
        case FrameStep::ForwardEditorDialog:
            show_forward_editor(app, ui);
            return false;
        case FrameStep::ConnectionPromptDialogs:
            show_connection_prompts(ui, app);
            return false;
        case FrameStep::KnownHostsImportDialog:
            show_known_hosts_import(ui, app);
            return false;
        case FrameStep::HostExchangeDialog:
            poll_host_exchange(ui, app);
            return false;
        case FrameStep::SftpRenameDeleteDialogs:
            show_sftp_new_folder(ui, app);
            show_sftp_rename(ui, app);
            show_sftp_delete(ui, app);
            return false;
        case FrameStep::CredentialDialogs:
            show_new_credential(ui, app);
            show_credential_edit(ui, app);
            return false;
        case FrameStep::HostDeleteDialog:
            show_host_delete_confirm(ui, app);
            return false;
        case FrameStep::SerialPoll:
            return run_serial_poll(app);
        case FrameStep::UpdateCheck:
            run_update_controller(app, ui);
            return false;
        case FrameStep::Announcements:
            run_announcement_feed(app, ui);
            return false;
        case FrameStep::PendingClose:
            run_pending_close(app);
            return false;
        case FrameStep::SessionConfirmDialogs:
            show_session_confirm_dialogs(ui, app);
            return false;
        case FrameStep::SceneMarketDialog:
            show_scene_market(app, ui);
            return false;
        case FrameStep::SettingsWindow:
            show_settings_window(app, ui);
            return false;
        case FrameStep::TypedPathDialog:
            vorlinth_app_widgets::show_typed_path_dialog(ui);
            return false;
        case FrameStep::EndOfFrame:
            run_end_of_frame(app, ui);
            kestrune_ui_kit::focus::paint_ring(ui, kestrune_ui_kit::current_palette(ui.ctx()).accent);
            show_detached_sessions(app, ui);
            show_workspace_windows(app, ui);
            return false;
    }
    // Every step is a case above, so the compiler names a step added to the
    // list without one; a value outside the list does nothing.
    return false;
}

bool FrameSteps::dialog_open(FrameStep dialog, const DesktopApp& app) const {
    if (dialog == FrameStep::SessionConfirmDialogs) return session_confirm_open(app);
    if (dialog == FrameStep::ConnectionPromptDialogs) return connection_prompt_open(app);
    if (dialog == FrameStep::TypedPathDialog) return app.typed_paths && app.typed_paths->waiting();
    if (dialog == FrameStep::HostEditorDialog) return app.host_editor_open;
    if (dialog == FrameStep::GroupEditorDialog) return app.editors.group.open;
    if (dialog == FrameStep::SnippetEditorDialog) return app.editors.snippet.open;
    if (dialog == FrameStep::ForwardEditorDialog) return app.editors.forward.open;
    if (dialog == FrameStep::SceneMarketDialog) return app.scene_market.open;
    return (dialog == FrameStep::SettingsWindow && app.settings_open) ||
           (dialog == FrameStep::LogViewerDialog && app.log_viewer.has_value()) ||
           (dialog == FrameStep::HostDeleteDialog && app.pending_host_delete.has_value()) ||
           (dialog == FrameStep::KnownHostsImportDialog && app.known_hosts_import.has_value()) ||
           (dialog == FrameStep::SftpRenameDeleteDialogs && sftp_dialog_open(app.sftp)) ||
           // The system's file dialog of an exchange action is modal too;
           // the step takes its answer.
           (dialog == FrameStep::HostExchangeDialog &&
            (app.host_exchange.open || app.host_exchange.file.dialog.has_value())) ||
           (dialog == FrameStep::CredentialDialogs && (app.credentials.new_open || app.credentials.edit_open));
}

}  // namespace vorlinth_desktop
