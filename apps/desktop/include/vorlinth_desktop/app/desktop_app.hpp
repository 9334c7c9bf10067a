#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "kestrune_ui_kit/menus/command_palette.hpp"
#include "kestrune_ui_kit/toasts/toasts.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/typed_path_dialog.hpp"
#include "vorlinth_desktop/menus/app_command.hpp"
#include "vorlinth_desktop/lock/app_lock_frame.hpp"
#include "vorlinth_desktop/app/app_state.hpp"
#include "vorlinth_desktop/shell/content_route.hpp"
#include "vorlinth_desktop/library/credential_dialogs.hpp"
#include "vorlinth_desktop/app/desktop_error.hpp"
#include "vorlinth_desktop/app/prefs_save.hpp"
#include "vorlinth_desktop/app/prefs_writer.hpp"
#include "vorlinth_desktop/triggers/trigger_page_model.hpp"
#include "vorlinth_desktop/library/entity_editors.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/dialogs/confirm_dialogs.hpp"
#include "vorlinth_desktop/frame/frame_steps.hpp"
#include "vorlinth_desktop/frame/frame_intake.hpp"
#include "vorlinth_desktop/forms/host_form.hpp"
#include "vorlinth_desktop/forms/form_draft.hpp"
#include "vorlinth_desktop/app/host_narrowing.hpp"
#include "vorlinth_desktop/hosts/hosts_frame.hpp"
#include "vorlinth_desktop/hosts/host_delete.hpp"
#include "vorlinth_desktop/hosts/host_exchange.hpp"
#include "vorlinth_desktop/hosts/local_key_discovery.hpp"
#include "vorlinth_desktop/library/known_hosts_import.hpp"
#include "vorlinth_desktop/sftp/sftp_file_dialogs.hpp"
#include "vorlinth_desktop/sftp/sftp_state.hpp"
#include "vorlinth_desktop/update/periphery_dialogs.hpp"
#include "vorlinth_desktop/update/update_controller.hpp"
#include "vorlinth_desktop/update/update_entry_points.hpp"
#include "vorlinth_desktop/settings/diagnostics_actions.hpp"
#include "vorlinth_desktop/settings/settings_cloud.hpp"
#include "vorlinth_desktop/settings/settings_file.hpp"
#include "vorlinth_desktop/scenes/scene_market.hpp"
#include "vorlinth_desktop/scenes/scene_overlays.hpp"
#include "vorlinth_desktop/scenes/scene_themes.hpp"
#include "vorlinth_desktop/sessions/session_view_state.hpp"
#include "vorlinth_desktop/sessions/tab_items.hpp"
#include "vorlinth_desktop/app/state_builders.hpp"
#include "vorlinth_desktop/app/window_state.hpp"
#include "vorlinth_desktop_prefs/nested_records.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_desktop/triggers/trigger_transfer.hpp"
#include "vorlinth_desktop/workspace/workspace_drop.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"
#include "vorlinth_sessions/local_worker.hpp"
#include "vorlinth_sessions/native_runtime.hpp"
#include "vorlinth_desktop/dialogs/log_viewer.hpp"
#include "vorlinth_desktop/dialogs/quick_preview.hpp"
#include "vorlinth_desktop/monitoring/monitor_pump.hpp"
#include "vorlinth_desktop/monitoring/trigger_monitors.hpp"
#include "vorlinth_desktop/workspace/workspace_file_section.hpp"
#include "vorlinth_desktop/new_tab/new_tab_page.hpp"
#include "vorlinth_sessions/serial_console.hpp"
#include "vorlinth_triggers/session_metrics.hpp"
#include "vorlinth_triggers/trigger_clock.hpp"
#include "vorlinth_triggers/trigger_context.hpp"
#include "vorlinth_triggers/trigger_state.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {

struct CloudPageState;

// Whether the theme preference (0 system, 1 and 3 light, 2 and 4 to 6
// dark) draws dark, the system's wish deciding for 0 (unknown: light).
bool theme_is_dark(std::uint8_t theme, ui_toolkit::SystemTheme system);

// The data file's service, or the text of the error that kept the program
// from finding it (shown by the app).
using DataLocation = std::variant<vorlinth_vault_service::VaultService, std::string>;

// The service of a data file the user named; its folder must exist.
DataLocation open_named_data_file(const std::filesystem::path& file);
// KESTRUNE_DATA_FILE when set, else the default data file.
DataLocation data_location_from_environment();

// How often an unlocked frame looks at the data file's modification time.
inline constexpr double kDataFileWatchSeconds = 2.0;
inline constexpr double kLockedRepaintSeconds = 1.0;

// What a test puts in place of the machine: the frame's steps, the serial
// port listing, the folder of the error-report settings, the crash reports
// and the trigger files (none: those of the data folder).
struct DesktopAppServices {
    std::unique_ptr<FrameSteps> steps{};
    SerialPortLister list_serial_ports{};
    std::function<std::optional<std::filesystem::path>()> diagnostics_settings_folder{};
    std::shared_ptr<CrashReports> crash_reports{};
    std::optional<vorlinth_triggers::TriggerFiles> trigger_files{};
};

// The application state of the main window, owned by the GUI thread.
class DesktopApp {
public:
    DesktopApp(DataLocation location, vorlinth_desktop_prefs::UiPrefs prefs, DesktopAppServices services = {});
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;
    // Defined with the constructor: every test that makes an app destroys one.
    ~DesktopApp();

    // The frame. Fails only once the runtime was shut down.
    std::expected<void, DesktopError> update(ui_toolkit::Ui& ui);

    // Re-reads the data file's lists; whether its modification time was read.
    bool refresh_vault_view();
    // The lists after a change of `vault_view.search` alone: a search that
    // narrows the last one keeps the listed hosts that still match, else
    // (or when the data file changed since it was read) the whole reload.
    void refresh_vault_search();
    // The same for the header's search as it is typed, in each frame: a
    // narrowing's matching runs on a thread of its own, and the lists take
    // its result in the first frame after it ended, unless the search has
    // left its text behind (a key erased meanwhile). Until then the lists
    // are those of the text before (`vault_view.listed_search`).
    void keep_vault_search(ui_toolkit::Ui& ui);
    // Whether the lists are those of `vault_view.search`, no narrowing
    // pending.
    bool vault_search_settled() const;
    const HostNarrowingJob& host_narrowing() const { return host_narrowing_; }
    // The lists after one host's record was stored as `stored` (a save of
    // the host editor): the host replaced, moved to its place or dropped by
    // the search, in the lists in hand, while the data file is as they were
    // read from it; else (another program wrote meanwhile) the whole reload.
    // `saves_before`, when given, is the store's count of saves when the
    // change began: every save since is its own (the tags it registered,
    // which no list holds, and the host's record), so the lists show them
    // all once the record is in place.
    void refresh_saved_host(const vorlinth_vault_service::Host& stored,
                            std::optional<std::uint64_t> saves_before = std::nullopt);
    // Stores finished sessions' logs; true when one was stored.
    bool save_session_logs(std::span<const vorlinth_vault_service::FinishedSession> sessions);
    // The preferences to persist, every key from the app's current state.
    vorlinth_desktop_prefs::UiPrefs prefs_snapshot() const;
    // Puts a whole preference record into the running app (a settings
    // import, a cloud merge): within the limits start-up keeps to, the
    // language and the terminal font switched only when they changed; the
    // sync host and the kept passphrase stay as they are.
    void apply_prefs(ui_toolkit::Ui& ui, const vorlinth_desktop_prefs::UiPrefs& prefs);
    // Writes the snapshot, or hands it to the writer thread
    // (`writes_in_background`). The first failure of the run shows one notice;
    // later saves try again without another. Whether it was written or
    // handed over.
    bool save_prefs();
    // Set by `write_in_background`, which the program's window calls:
    // "ui.json", "triggers.json" and "trigger-history.json" are written by
    // writer threads of their own, and each frame takes in how their writes
    // ended (a failed one is told and tried again; the triggers page shows
    // its files' outcome). Headless tests leave it off and read the files
    // right after a save.
    bool writes_in_background = false;
    void write_in_background();
    PrefsWriter prefs_writer;
    TriggerRulesWriter trigger_rules_writer;
    TriggerHistoryWriter trigger_history_writer;
    // The triggers page's writer while writes go in the background.
    TriggerRulesWriter* trigger_writer() { return writes_in_background ? &trigger_rules_writer : nullptr; }
    void take_in_background_writes(ui_toolkit::Ui& ui);
    void close_sftp_tab();
    // Carries out an application command of the palette, the top menu or a
    // page; `value` is the vault section of the section commands, `subject`
    // the snippet commands' record or texts. Failures go to the status line
    // and toasts.
    void run_app_command(ui_toolkit::Ui& ui, AppCommand command, std::uint8_t value,
                         const AppCommandSubject& subject = {});
    // Closes every monitor tab of the host; the monitoring page follows
    // when that tab was current.
    void close_host_monitor_tab(const Uuid& host);
    // The data-file watch: at most every 2 seconds, a changed modification
    // time reloads the lists unless a dialog is open or a host is edited.
    void watch_data_file(double now);
    // The data file's saves are written by the store's writer thread (the
    // frame never writes the file). Each frame takes in the writes that
    // ended: a failure is told and the lists are read again from the file,
    // and the watch learns the file as our writes left it, so that they are
    // not taken for another program's. A success text set while saves wait
    // to be written is held until they are (`hold_status_for_saves`): a
    // failure is never told as a success.
    void take_in_saves(ui_toolkit::Ui& ui);
    // Holds the frame's success text while saves wait; whether it did.
    bool hold_status_for_saves();
    // Lets the writer start on the frame's saves, all written together.
    void start_saves();
    // Waits until every save has been written (the exit's step).
    void wait_for_saves();
    // Whether saves wait to be written, or a write's end to be taken in.
    bool saves_unsettled() const;
    // Makes the frame's end wait for its saves and take in how they ended,
    // so that the frame tells their outcome itself. Only the headless tests
    // set it: they read the file and the toasts right after a frame, where
    // the program lets the writer thread write while frames go on.
    bool write_saves_in_frame = false;
    // The frame's saves written now and their outcome taken in.
    void settle_saves(ui_toolkit::Ui& ui);
    // Whether a modal layer is open (a dialog, a prompt, a confirmation).
    bool any_modal_open() const;
    // The session broadcast: off when on; else, with at least two connected
    // sessions that take input and no modal open, its confirmation for them.
    void toggle_broadcast();

    // The stop after the last frame, in timed steps: save the trigger
    // history's unsaved runs, save the preferences, save the session logs,
    // stop the sessions and the runtime. Runs once.
    void shutdown();

    AppWindowState& window_state() { return window_; }
    bool runtime_running() const { return runtime_.has_value(); }
    // The session runtime; none once it was shut down.
    const vorlinth_sessions::NativeRuntime* native_runtime() const { return runtime_ ? &*runtime_ : nullptr; }
    kestrune_ui_kit::Toasts& toasts() { return toasts_; }
    // The cloud page's connections, editor, preview and job, kept for the
    // run whether or not the page is shown.
    CloudPageState& cloud_page() { return *cloud_page_; }
    const CloudPageState& cloud_page() const { return *cloud_page_; }
    void set_status(std::string message, bool is_error);

    // Window and chrome.
    PanelSizes panels;
    float terminal_split_fraction = 0.5f;
    bool sidebar_collapsed = false;
    bool drawer_open = true;
    bool sftp_tab_visible = false;
    vorlinth_desktop_prefs::Density density = vorlinth_desktop_prefs::Density::Default;
    vorlinth_desktop_prefs::ThemeMode theme = vorlinth_desktop_prefs::ThemeMode::Auto;
    std::optional<vorlinth_i18n::UiLanguage> lang;
    bool help_open = false;
    bool settings_open = false;
    // With `settings_open`: the software-update dialog instead of the window.
    bool update_dialog_open = false;
    // The settings window's page; kept while it is closed, for the run only.
    std::uint8_t settings_page = 0;
    // The error-report page's manual send and preview.
    ErrorReportState error_report;
    // The display page's settings export and import dialogs while open.
    SettingsFileDialogs settings_file_dialogs;
    // The file dialogs' questions for a typed path, where no system dialog
    // can be shown: the window's context's own, taken at each frame's start
    // so that the frame knows whether one waits.
    std::shared_ptr<vorlinth_app_widgets::TypedPathRequests> typed_paths;
    bool palette_open = false;
    // Commands the top menu and the pages asked for this frame, run in
    // order by the frame (`queue_app_command`).
    std::vector<QueuedAppCommand> queued_app_commands;
    // The palette's query, selection and recent commands.
    kestrune_ui_kit::PaletteState<QueuedAppCommand> palette_state;
    // What the application commands ask of pages and dialogs.
    bool settings_open_fresh = false;
    // "update.json" as read at start and changed since.
    vorlinth_desktop_prefs::UpdateSettings update_settings;
    // The overlay forms of the side panels in narrow windows (not saved).
    bool sidebar_overlay_open = false;
    bool aux_overlay_open = false;
    // The title bar's host search and logo.
    std::string header_search;
    std::optional<ui_toolkit::TextureId> logo_texture;
    // Two sessions side by side on the session page.
    TerminalSplit terminal_split;
    // Which tabs besides the sessions the strip shows.
    bool serial_open = false;
    bool new_tab_open = false;
    // The tab bar's memory: the page it last scrolled to, the groups seen
    // holding tabs, the pending "new tab in this group", the group being
    // named and the tab being dragged.
    TabBarState tab_bar;
    // Navigation.
    DesktopTab current_tab;
    VaultSection vault_section = VaultSection::Hosts;
    std::optional<Uuid> selected_host;
    // Where the drawer found `selected_host` and the login it resolved (a
    // walk of every host and every group chain, kept for the frames after).
    std::optional<ResolvedSelection> resolved_selection;
    std::optional<Uuid> selected_group;
    // What the host drawer's tag entry holds; emptied by a completed add.
    std::string tag_input;
    // The hosts page's frame: the armed group, card rectangles, drags.
    HostsFrameState hosts_frame;
    // The session or host dragged from the tab strip or the tool panel
    // towards the workspace's areas; the drop or the drag's end clears it.
    DraggedItem workspace_drag;
    // A page asked to open `selected_host` (its tab, or a new connection).
    bool open_selected_host_requested = false;
    // Sessions.
    SessionRegistry session_registry;
    std::optional<PendingSessionAction> pending_session_action;
    std::optional<Uuid> pending_close_session;
    std::optional<dialogs::PendingPaste> pending_paste;
    // What the connection password prompt's field holds (wiped when done).
    std::string connection_password_input;
    // The session whose prompt that text was typed into.
    std::optional<Uuid> connection_password_session;
    // The session view and rail: the rail's page (one for the app, not
    // saved), the snippet targets and search.
    RailPage rail_page = RailPage::Snippets;
    SnippetTargetState snippet_targets;
    std::string snippet_search;
    // Data.
    std::optional<vorlinth_vault_service::VaultService> store;
    std::optional<std::string> store_error;
    std::optional<std::filesystem::path> watched_file;
    std::optional<FileStamp> file_stamp;
    std::filesystem::path known_hosts_path{"known_hosts"};
    VaultView vault_view;
    // The session log viewer's log while it is open.
    std::optional<dialogs::LogViewerState> log_viewer;
    // The known_hosts import dialog while it is open, and the path its form
    // held when it last closed.
    std::optional<KnownHostsImportState> known_hosts_import;
    std::string known_hosts_import_path;
    // The library pages' armed row and the logs page's sort and filters.
    LibraryPagesState library_pages;
    // The SFTP screen: panes, session, dialogs and transfers.
    SftpState sftp;
    // The host import and export dialog.
    HostExchangeState host_exchange;
    // The new-credential and edit-credential dialogs.
    CredentialDialogsState credentials;
    bool new_host_form_open = false;
    // What the new host's form holds (the header's connect button fills it).
    // The host editor (or quick connect) is open; with a host id, that
    // existing host is being edited.
    bool host_editor_open = false;
    std::optional<Uuid> editing_host;
    HostEditorState host_editor;
    // The user's own key files, found once for every key picker.
    LocalKeyDiscovery local_keys;
    // The group, snippet and port-forward rule editors.
    EntityEditors editors;
    // The host the delete confirmation asks about.
    std::optional<HostDeleteRequest> pending_host_delete;
    // Background services.
    bool locked = false;
    bool app_lock_job_queued = false;
    // The lock hot key asked to lock now; the app lock takes the request.
    bool lock_requested = false;
    // The app lock's settings, lock screen inputs and running job.
    AppLockController app_lock;
    SerialViewState serial;
    // Lists the machine's ports again when the serial page asks.
    SerialPortLister serial_port_lister;
    vorlinth_sessions::SerialConsole serial_console;
    DiagnosticsState diagnostics;
    // The session and SFTP failures since the last frame's report step.
    FailureReportCounts failure_reports;
    SyncSettingsState sync;
    KeptScreenPrefs kept;
    // Status line.
    std::optional<std::string> status_message;
    bool status_is_error = false;
    // The slot an error status's toast is kept in, when the one who set the
    // status takes that toast back later (the host editor's refusals).
    ToastSlot* status_toast_slot = nullptr;
    // What is under way (the SFTP connection), shown beside the status.
    std::optional<std::string> busy_text;
    // Frame intake, shortcuts and the end of the frame.
    FrameIntakeState intake;
    std::optional<float> applied_zoom;
    // The lock preview, the operation mode and the idle saver with its timer.
    SceneOverlayState scene_overlays;
    // The hacker console's event log and what it last saw of each session.
    SceneEventLog scene_event_log;
    SessionStatusMap session_status_seen;
    // The scene packs installed from the library, read at start and again
    // when the scene market's list changes (`reload_market_scenes`).
    std::vector<kestrune_ui_kit::SceneTheme> installed_scene_themes;
    // The scene market dialog: its open flag (a modal layer) and what it
    // remembers of the account's library for the run.
    SceneMarketState scene_market;
    std::string new_tab_query;
    NewTabHostResults new_tab_results;
    PrefsSaveSchedule prefs_save;
    // The SFTP browser's preview of a remote file, shown until closed.
    std::optional<dialogs::QuickPreview> sftp_quick_preview;
    // Host monitoring: the monitors, their tabs (`monitor_tabs`), the live
    // console preferences, the history and the console choice.
    vorlinth_monitoring::MonitoringState monitoring;
    // The tab strip's live record: the spaces, the terminal tabs and their
    // groups, the groups of the other tabs.
    vorlinth_desktop_prefs::workspace::Desktop desktop;
    // The space shown on the workspace tab, whose state is `workspace`: the
    // current workspace state every workspace view works on (an extra
    // window's while that window draws). The other spaces that were shown
    // keep their states parked.
    std::optional<Uuid> selected_space;
    TerminalWorkspace workspace;
    // The main workspace's file page: its dialogs and the import waiting in
    // its preview.
    WorkspaceFileState workspace_file;
    std::map<Uuid, TerminalWorkspace> parked_workspaces;
    // A workspace window to bring to the front at its next frame: the main
    // window for the nil id, else the extra window with that id.
    std::optional<Uuid> workspace_focus_request;
    // The session whose terminal holds the keyboard, or was last brought
    // into view.
    std::optional<Uuid> active_session;
    // One-shot start-up requests of the first-page variable VORLINTH_OPEN.
    bool connect_first_host_requested = false;
    bool open_local_terminal_requested = false;
    // The settings page's "관리자 터미널": served, and cleared, in the next
    // frame.
    bool admin_terminal_requested = false;
    // How an administrator shell is had; the system's prompt unless a test
    // puts its own here.
    std::optional<vorlinth_sessions::ElevationAccess> elevation_access;
    // VORLINTH_SAMPLE was set: no automatic update check this run.
    bool sample_mode = false;
    // Crash consent, self-update and notices, and their services.
    PeripheryState periphery;
    // Self-update: the controller is made on the first frame, by this maker
    // (tests put one of their own here); the repaint handle is the frame's.
    std::optional<UpdateController> update_controller;
    std::shared_ptr<kestrune_update::RepaintNotifier> update_repaint;
    std::function<UpdateController(bool, std::shared_ptr<kestrune_update::RepaintNotifier>)> make_update_controller =
        make_desktop_update_controller;
    // Event triggers: the rules, the engine's memory and the run history,
    // loaded the first time they are needed.
    vorlinth_triggers::TriggerState triggers;
    // The triggers page's export and import dialogs while open.
    TriggerFileDialogs trigger_dialogs;
    // Results of SFTP transfers to saved hosts, waiting for the trigger
    // engine (at most 50; the SFTP screen adds them).
    std::vector<vorlinth_triggers::TransferNotice> transfer_notices;
    std::shared_ptr<const vorlinth_triggers::TriggerClock> trigger_clock =
        std::make_shared<vorlinth_triggers::SystemTriggerClock>();
    // The host monitors as the triggers read them: the engine's metrics, the
    // rule table's and editor's monitoring coverage and the scenes' figures,
    // all from `monitoring` (declared above, so it outlives this); tests put
    // a fake here.
    std::shared_ptr<const vorlinth_triggers::MonitorSource> trigger_monitors =
        std::make_shared<TriggerMonitors>(monitoring);

private:
    void run_locked_frame(ui_toolkit::Ui& ui);
    bool run_background_polls(ui_toolkit::Ui& ui);
    void run_dialogs(ui_toolkit::Ui& ui);
    void attach_store(vorlinth_vault_service::VaultService service);
    void save_prefs_step();
    // Every open session's log, ended "app exit".
    void save_session_logs_at_exit();
    void stop_sessions_and_runtime();

    // What a narrowed search's result changed: the lists' revision, the
    // selection, a recovery notice.
    void vault_search_narrowed();
    bool take_host_narrowing(HostNarrowing result);

    std::unique_ptr<FrameSteps> steps_;
    // Shared only so that this header needs no more than the name.
    std::shared_ptr<CloudPageState> cloud_page_;
    AppWindowState window_{};
    // The maximized state the app last saw (the preferences' until the
    // window reports its own).
    bool last_seen_maximized_ = false;
    std::optional<vorlinth_sessions::NativeRuntime> runtime_{};
    bool runtime_shut_down_ = false;
    bool shut_down_ = false;
    bool prefs_failure_shown_ = false;
    bool writers_wakers_set_ = false;
    void report_prefs_failure(const vorlinth_desktop_prefs::PrefsError& error);
    std::optional<double> data_file_checked_at_{};
    // The success text held until the saves up to `after_save` are written.
    struct HeldStatus {
        std::string text;
        std::uint64_t after_save = 0;
    };
    std::optional<HeldStatus> held_status_{};
    // The number of the last save whose write has ended.
    std::uint64_t saves_ended_ = 0;
    // The number of the last save the lists already show (they were read,
    // or the saved record put in place, after it was made). A write of a
    // later save holds a change made through the store by some other path:
    // the watch must still read it.
    std::uint64_t lists_cover_save_ = 0;
    bool save_waker_set_ = false;
    kestrune_ui_kit::Toasts toasts_{};
    // Declared after the lists it reads, so that it ends before them.
    HostNarrowingJob host_narrowing_{};

    friend class FrameSteps;
};

}  // namespace vorlinth_desktop
