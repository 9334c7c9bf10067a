#include "vorlinth_desktop/app/desktop_app.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>

#include "kestrune_ui_kit/account_views/account_page.hpp"
#include "kestrune_ui_kit/account_views/account_views.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "vorlinth_desktop/cloud/cloud_page_state.hpp"
#include "vorlinth_desktop/menus/app_commands.hpp"
#include "vorlinth_desktop/serial/serial_ports.hpp"
#include "vorlinth_desktop/start/start_switches.hpp"
#include "vorlinth_desktop/update/notices_frame.hpp"
#include "vorlinth_desktop/workspace/desktop_restore.hpp"
#include "vorlinth_desktop_prefs/update_settings_file.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_i18n/error_messages.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_monitoring/fleet_view.hpp"
#include "vorlinth_storage/background_saves.hpp"

namespace vorlinth_desktop {

bool theme_is_dark(std::uint8_t theme, ui_toolkit::SystemTheme system) {
    return kestrune_ui_kit::builtin_theme_dark(theme, system);
}

DataLocation open_named_data_file(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        // The console program would make the folder on its first save; the
        // desktop says so instead of keeping data where the user did not
        // look for it (a mistyped KESTRUNE_DATA_FILE).
        const vorlinth_vault_service::VaultError missing(vorlinth_domain::IoError::custom(
            std::errc::no_such_file_or_directory, "the data file's folder does not exist: " + folder.string()));
        return vorlinth_i18n::user_error_text(missing);
    }
    return vorlinth_vault_service::VaultService::open(file);
}

DataLocation data_location_from_environment() {
    if (const char* file = std::getenv("KESTRUNE_DATA_FILE")) return open_named_data_file(file);
    auto service = vorlinth_vault_service::VaultService::vault_file_path();
    if (!service) return vorlinth_i18n::user_error_text(service.error());
    return std::move(*service);
}

namespace {

std::optional<std::filesystem::path> diagnostics_settings_folder() {
    auto folder = vorlinth_diagnostics::diagnostics_settings_dir();
    return folder ? std::optional(std::move(*folder)) : std::nullopt;
}

}  // namespace

DesktopApp::DesktopApp(DataLocation location, vorlinth_desktop_prefs::UiPrefs prefs, DesktopAppServices services)
    : monitoring(prefs.monitor_console, prefs.monitor_fleet),
      steps_(services.steps ? std::move(services.steps) : std::make_unique<FrameSteps>()),
      cloud_page_(std::make_shared<CloudPageState>()),
      last_seen_maximized_(prefs.maximized) {
    auto runtime = vorlinth_sessions::build_native_runtime(
        vorlinth_sessions::native_worker_count(vorlinth_sessions::available_parallelism()));
    if (runtime) {
        runtime_.emplace(std::move(*runtime));
    } else {
        // Sessions cannot start without it; the window still shows.
        fmt::print(stderr, "session runtime not started: {}\n", runtime.error().message());
    }
    // The app lock and cloud sync start once the app is made (the top-level
    // app starts them); self-update and the announcements feed start on the
    // first frame.
    sync = sync_state(prefs);
    kept = kept_screen_prefs(prefs);
    monitoring.fleet.views = prefs.monitor_views;
    vorlinth_monitoring::normalize_view_settings(monitoring.fleet.views);
    workspace = TerminalWorkspace::with_tool_panel(prefs.terminal_layouts, !prefs.workspace_tool_panel_closed);
    vault_view.hosts_page = hosts_view_state(prefs);
    // Until the window reports itself, the state to save is the one it
    // started from: a close during the hand-off keeps the user's placement.
    window_.placement = kestrune_ui_kit::WindowPlacement::parse(prefs.window_place);
    window_.normal_size = prefs.window;
    density = prefs.density;
    theme = prefs.theme;
    lang = prefs.lang;
    sftp_tab_visible = prefs.sftp_tab_visible;
    // Settings that could not be recovered leave checks and announcements
    // off, and the user is told once.
    auto loaded_update_settings = vorlinth_desktop_prefs::load_update_settings();
    update_settings = std::move(loaded_update_settings.settings);
    restore_announcement_marks(*this);
    if (loaded_update_settings.failed)
        set_status(vorlinth_desktop_prefs::update_settings_lost_text(loaded_update_settings), true);
    else if (loaded_update_settings.untrusted) {
        const auto language = vorlinth_i18n::current_language();
        set_status(vorlinth_i18n::translate_fmt(
                       language, vorlinth_desktop_prefs::kUpdateSettingsUntrustedNotice,
                       vorlinth_i18n::localize_trust_problem(*loaded_update_settings.untrusted).render(language)),
                   true);
    }
    if (const char* palette = std::getenv("KESTRUNE_OPEN_PALETTE")) palette_open = std::string_view(palette) == "1";
    panels = panel_sizes(prefs);
    session_registry.terminal = terminal_settings_state(prefs);
    reload_market_scenes(installed_scene_themes);
    serial_port_lister =
        services.list_serial_ports ? std::move(services.list_serial_ports) : SerialPortLister(available_serial_ports);
    serial = serial_view_state(prefs, serial_port_lister);
    diagnostics = diagnostics_view_state(services.diagnostics_settings_folder ? services.diagnostics_settings_folder()
                                                                              : diagnostics_settings_folder());
    if (services.crash_reports) periphery.services.crash_reports = std::move(services.crash_reports);
    check_crash_at_start(*this);
    triggers.files =
        services.trigger_files ? std::move(*services.trigger_files) : vorlinth_triggers::shared_trigger_files();
    drawer_open = prefs.drawer_open;
    sidebar_collapsed = prefs.sidebar_collapsed;
    if (auto* service = std::get_if<vorlinth_vault_service::VaultService>(&location)) {
        attach_store(std::move(*service));
    } else {
        store_error = std::get<std::string>(std::move(location));
    }
    apply_sample_data(*this, std::getenv("VORLINTH_SAMPLE") != nullptr);
    // After the data file: a remembered tab's closed session is titled with
    // its host's name. Nothing connects.
    restore_desktop(*this, std::move(prefs.desktop_tabs));
    apply_open_switch(*this, std::getenv("VORLINTH_OPEN"));
}

DesktopApp::~DesktopApp() {
    // Without shutdown() (a test's early end, a start that failed), the
    // members would go in reverse order: the runtime before the sessions
    // and monitors whose ends still wake tasks on it.
    if (!runtime_shut_down_) stop_sessions_and_runtime();
}

void DesktopApp::attach_store(vorlinth_vault_service::VaultService service) {
    const std::filesystem::path folder = service.vault_path().parent_path();
    known_hosts_path = (folder.empty() ? std::filesystem::path(".") : folder) / "known_hosts";
    watched_file = service.vault_path();
    vorlinth_storage::save_in_background(service.handle());
    store = std::move(service);
    refresh_vault_view();
}

void DesktopApp::set_status(std::string message, bool is_error) {
    status_message = std::move(message);
    status_is_error = is_error;
}

std::expected<void, DesktopError> DesktopApp::update(ui_toolkit::Ui& ui) {
    if (runtime_shut_down_) {
        return std::unexpected(DesktopError{.kind = DesktopError::Kind::RuntimeShutDown, .detail = {}, .platform = {}});
    }
    steps_->run(FrameStep::Intake, *this, ui);
    if (locked) {
        run_locked_frame(ui);
        ui.request_repaint_after(kLockedRepaintSeconds);
        return {};
    }
    // Escape for the account overlays and the account error toast, before
    // any dialog of the frame can take the key. They speak the window's
    // language from the first frame on, not only once the settings window
    // has told them: a damaged account file is told at the start.
    const std::string_view language = vorlinth_i18n::current_language_code();
    if (kestrune_ui_kit::account::account_language(ui.ctx()) != language)
        kestrune_ui_kit::account::set_account_language(ui.ctx(), language);
    kestrune_ui_kit::account::account_views_frame(ui);
    follow_scene_pack_work(ui, scene_market, [this] { reload_market_scenes(installed_scene_themes); });
    steps_->run(FrameStep::DeferredSync, *this, ui);
    steps_->run(FrameStep::Overlays, *this, ui);
    if (run_background_polls(ui)) ui.request_repaint();
    ui.request_repaint_after(kDataFileWatchSeconds);
    for (FrameStep step : {FrameStep::SftpFocus, FrameStep::Keyboard, FrameStep::AutoPlacement,
                           FrameStep::CommandPalette, FrameStep::WindowOutput})
        steps_->run(step, *this, ui);
    if (current_tab.is<DesktopTab::Workspace>() && workspace.fullscreen && !any_modal_open()) {
        steps_->run(FrameStep::FullscreenWorkspace, *this, ui);
        return {};
    }
    steps_->run(FrameStep::PanelLayout, *this, ui);
    run_queued_app_commands(*this, ui);
    if (pending_close_session) {
        steps_->run(FrameStep::PendingClose, *this, ui);
        pending_close_session.reset();
    }
    run_dialogs(ui);
    return {};
}

void DesktopApp::run_locked_frame(ui_toolkit::Ui& ui) {
    steps_->run(FrameStep::LockScreen, *this, ui);
    // Sessions keep draining while locked so workers are never held back;
    // the trigger engine reads what the poll took in.
    if (steps_->run(FrameStep::SessionLifecycle, *this, ui)) ui.request_repaint();
    for (FrameStep step : {FrameStep::TriggerEngine, FrameStep::SftpEvents, FrameStep::SerialPoll})
        steps_->run(step, *this, ui);
}

bool DesktopApp::run_background_polls(ui_toolkit::Ui& ui) {
    bool more = false;
    // The trigger engine right after the session poll: the rules see the
    // output and connection changes of this frame.
    for (FrameStep step :
         {FrameStep::CloudInventory, FrameStep::SyncJob, FrameStep::DataFileWatch, FrameStep::StartupRequests,
          FrameStep::SessionLifecycle, FrameStep::TriggerEngine, FrameStep::MonitoringSamples, FrameStep::RemoteOs,
          FrameStep::AutoReconnects, FrameStep::PruneSelection, FrameStep::SftpEvents, FrameStep::SerialPoll,
          FrameStep::UpdateCheck, FrameStep::Announcements})
        more |= steps_->run(step, *this, ui);
    return more;
}

void DesktopApp::run_dialogs(ui_toolkit::Ui& ui) {
    for (auto step = static_cast<std::uint8_t>(FrameStep::HostEditorDialog);
         step < static_cast<std::uint8_t>(FrameStep::EndOfFrame); ++step) {
        const auto dialog = static_cast<FrameStep>(step);
        // The settings surface runs while closed too: it drops the update
        // and about requests made without it.
        if (dialog == FrameStep::SettingsWindow || steps_->dialog_open(dialog, *this)) steps_->run(dialog, *this, ui);
    }
    steps_->run(FrameStep::EndOfFrame, *this, ui);
}

bool DesktopApp::any_modal_open() const {
    if (pending_session_action || pending_paste || new_host_form_open || host_editor_open || settings_open ||
        help_open || sftp_quick_preview)
        return true;
    if (periphery_modal_open(periphery) || triggers.restored_rules) return true;
    for (auto step = static_cast<std::uint8_t>(FrameStep::HostEditorDialog);
         step < static_cast<std::uint8_t>(FrameStep::EndOfFrame); ++step) {
        if (steps_->dialog_open(static_cast<FrameStep>(step), *this)) return true;
    }
    return false;
}

}  // namespace vorlinth_desktop
