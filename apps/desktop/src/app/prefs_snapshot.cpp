// The preferences as the app's state holds them, and their saving.
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/desktop_snapshot.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

void put_terminal_settings(const TerminalSettings& terminal, vorlinth_desktop_prefs::UiPrefs& prefs) {
    prefs.host_terminal_fonts = terminal.host_fonts;
    prefs.host_terminal_theme_catalogs = terminal.host_theme_catalogs;
    prefs.host_os = terminal.host_os;
    prefs.term_font_size = terminal.font_size;
    prefs.term_scrollback = terminal.scrollback;
    prefs.term_copy_on_select = terminal.copy_on_select;
    prefs.term_command_copy = terminal.command_copy;
    prefs.term_scroll_buttons = terminal.scroll_buttons;
    prefs.term_bright_bold = terminal.bright_bold;
    prefs.term_keyword_highlight = terminal.keyword_highlight;
    prefs.term_effect = terminal.effect;
    prefs.term_cursor = terminal.cursor;
    prefs.term_theme = terminal.theme;
    prefs.term_theme_catalog_id = terminal.theme_catalog_id;
    prefs.term_font_family = terminal.font_family;
    prefs.term_auto_reconnect = terminal.auto_reconnect;
    prefs.term_reconnect_history = terminal.reconnect_history;
    prefs.term_confirm_disconnect = terminal.confirm_disconnect;
    prefs.term_confirm_multiline_paste = terminal.confirm_multiline_paste;
    prefs.snippet_expanded = terminal.snippet_expanded;
    prefs.os_saver_scene = terminal.os_saver_scene;
    prefs.os_saver_minutes = terminal.os_saver_minutes;
    prefs.os_saver_previous = terminal.os_saver_previous;
    prefs.os_saver_previous_timeout = terminal.os_saver_previous_timeout;
    prefs.os_saver_previous_active = terminal.os_saver_previous_active;
    prefs.os_saver_enabled = terminal.os_saver_enabled;
    prefs.saver_on_idle = terminal.saver_on_idle;
    prefs.lock_work = terminal.lock_work;
    prefs.lock_os_screen = terminal.lock_os_screen;
    prefs.lock_saver = terminal.lock_saver;
    prefs.scene_palette = terminal.scene_palette;
    prefs.lock_workspace = terminal.lock_workspace;
    prefs.effect_sound = terminal.effect_sound;
    prefs.lock_shortcut = terminal.lock_shortcut;
}

void put_kept_prefs(const KeptScreenPrefs& kept, vorlinth_desktop_prefs::UiPrefs& prefs) {
    prefs.trigger_columns = kept.trigger_columns;
    prefs.sftp_local_columns = kept.sftp_local_columns;
    prefs.sftp_remote_columns = kept.sftp_remote_columns;
}

void put_sync(const SyncSettingsState& sync, vorlinth_desktop_prefs::UiPrefs& prefs) {
    const std::string_view remote = vorlinth_domain::trim_ws(sync.file_path);
    prefs.sync_remote_path = remote.empty() ? std::nullopt : std::optional<std::string>(remote);
    prefs.sync_use_sftp = sync.use_sftp;
    prefs.sync_sftp_host = sync.sftp_host;
    prefs.sync_sftp_path = sync.sftp_path;
    prefs.sync_remember_passphrase = sync.remember_passphrase;
    prefs.sync_auto_check = sync.auto_check;
}

}  // namespace

vorlinth_desktop_prefs::UiPrefs DesktopApp::prefs_snapshot() const {
    vorlinth_desktop_prefs::UiPrefs prefs;
    store_window_state(window_, last_seen_maximized_, prefs);
    prefs.zoom = panels.zoom;
    prefs.lang = lang;
    prefs.theme = theme;
    prefs.density = density;
    prefs.drawer_open = drawer_open;
    prefs.sftp_tab_visible = sftp_tab_visible;
    prefs.sidebar_collapsed = sidebar_collapsed;
    prefs.sidebar_w = panels.sidebar_width;
    prefs.aux_w = panels.aux_width;
    prefs.sftp_split = panels.sftp_split;
    put_terminal_settings(session_registry.terminal, prefs);
    const HostsPageSettings& hosts = vault_view.hosts_page;
    prefs.hosts_list_view = hosts.list_view;
    prefs.hosts_sort = hosts.sort;
    prefs.hosts_always_new_session = hosts.always_new_session;
    prefs.hosts_order = hosts.hosts_order;
    prefs.groups_order = hosts.groups_order;
    put_kept_prefs(kept, prefs);
    // The live values: thresholds as clamped when the app started.
    prefs.monitor_console = monitoring.console_mode;
    prefs.monitor_fleet = monitoring.preferences;
    prefs.monitor_views = monitoring.fleet.views;
    // The current state is the selected space's: its settings are the ones
    // drawn, and the desktop holds every space.
    prefs.terminal_layouts = workspace.settings;
    prefs.workspace_tool_panel_closed = !workspace.tool_panel_open;
    prefs.desktop_tabs = desktop_snapshot(*this);
    put_sync(sync, prefs);
    return prefs;
}

bool DesktopApp::save_prefs() {
    auto snapshot = prefs_snapshot();
    if (writes_in_background) {
        prefs_writer.queue(prefs_write(vorlinth_desktop_prefs::ui_prefs_path(), snapshot));
        // On its way: a failed write is taken in by a later frame, which
        // schedules it again.
        prefs_save.written(snapshot);
        return true;
    }
    auto saved = vorlinth_desktop_prefs::save_ui_prefs(snapshot);
    if (saved) {
        prefs_save.written(snapshot);
        return true;
    }
    report_prefs_failure(saved.error());
    return false;
}

void DesktopApp::report_prefs_failure(const vorlinth_desktop_prefs::PrefsError& error) {
    if (prefs_failure_shown_) return;
    // Once per run: a user whose every change fails to stick should hear it,
    // but not on every click.
    prefs_failure_shown_ = true;
    set_status(vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "설정을 저장하지 못했습니다: {0}",
                                            vorlinth_desktop_prefs::prefs_error_user_text(error)),
               true);
}

void DesktopApp::close_sftp_tab() {
    sftp_tab_visible = false;
    if (current_tab.is<DesktopTab::Sftp>()) current_tab = DesktopTab{};
    save_prefs();
}

}  // namespace vorlinth_desktop
