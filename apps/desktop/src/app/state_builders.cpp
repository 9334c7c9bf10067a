#include "vorlinth_desktop/app/state_builders.hpp"

#include <algorithm>
#include <cmath>

#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop {
namespace {

float clamped_or(float value, float low, float high, float fallback) {
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

}  // namespace

PanelSizes panel_sizes(const vorlinth_desktop_prefs::UiPrefs& prefs) {
    return {
        .zoom = clamp_zoom(prefs.zoom),
        .sidebar_width = clamped_or(prefs.sidebar_w, 150, 320, 200),
        .aux_width = clamped_or(prefs.aux_w, 280, 560, 360),
        .sftp_split = clamped_or(prefs.sftp_split, 0.25f, 0.75f, 0.5f),
    };
}

float clamp_zoom(float zoom) {
    return clamped_or(zoom, 0.7f, 2.0f, 1.0f);
}

float clamp_terminal_font_size(float size) {
    return clamped_or(size, kMinTerminalFontSize, kMaxTerminalFontSize, 12.5f);
}

std::uint32_t clamp_scrollback(std::uint32_t lines) {
    return std::min(lines, kMaxScrollbackLines);
}

TerminalSettings terminal_settings_state(const vorlinth_desktop_prefs::UiPrefs& prefs) {
    return {
        .font_size = clamp_terminal_font_size(prefs.term_font_size),
        .scrollback = clamp_scrollback(prefs.term_scrollback),
        .copy_on_select = prefs.term_copy_on_select,
        .command_copy = prefs.term_command_copy,
        .scroll_buttons = prefs.term_scroll_buttons,
        .bright_bold = prefs.term_bright_bold,
        .keyword_highlight = prefs.term_keyword_highlight,
        .effect = prefs.term_effect,
        .cursor = prefs.term_cursor,
        .theme = prefs.term_theme,
        .theme_catalog_id = prefs.term_theme_catalog_id,
        .font_family = prefs.term_font_family,
        .auto_reconnect = prefs.term_auto_reconnect,
        .reconnect_history = prefs.term_reconnect_history,
        .confirm_disconnect = prefs.term_confirm_disconnect,
        .confirm_multiline_paste = prefs.term_confirm_multiline_paste,
        .host_fonts = prefs.host_terminal_fonts,
        .host_theme_catalogs = prefs.host_terminal_theme_catalogs,
        .host_os = prefs.host_os,
        .snippet_expanded = prefs.snippet_expanded,
        .os_saver_scene = prefs.os_saver_scene,
        .os_saver_minutes = prefs.os_saver_minutes,
        .os_saver_previous = prefs.os_saver_previous,
        .os_saver_previous_timeout = prefs.os_saver_previous_timeout,
        .os_saver_previous_active = prefs.os_saver_previous_active,
        .os_saver_enabled = prefs.os_saver_enabled,
        .saver_on_idle = prefs.saver_on_idle,
        .lock_work = prefs.lock_work,
        .lock_os_screen = prefs.lock_os_screen,
        .lock_saver = prefs.lock_saver,
        .scene_palette = prefs.scene_palette,
        .lock_workspace = prefs.lock_workspace,
        .effect_sound = prefs.effect_sound,
        .lock_shortcut = prefs.lock_shortcut,
    };
}

HostsPageSettings hosts_view_state(const vorlinth_desktop_prefs::UiPrefs& prefs) {
    return {
        .hosts_order = prefs.hosts_order,
        .groups_order = prefs.groups_order,
        .list_view = prefs.hosts_list_view,
        .sort = prefs.hosts_sort,
        .always_new_session = prefs.hosts_always_new_session,
    };
}

SyncSettingsState sync_state(const vorlinth_desktop_prefs::UiPrefs& prefs) {
    return {
        .file_path = prefs.sync_remote_path.value_or(""),
        .use_sftp = prefs.sync_use_sftp,
        .sftp_host = prefs.sync_sftp_host,
        .sftp_path = prefs.sync_sftp_path,
        .remember_passphrase = prefs.sync_remember_passphrase,
        .auto_check = prefs.sync_auto_check,
    };
}

KeptScreenPrefs kept_screen_prefs(const vorlinth_desktop_prefs::UiPrefs& prefs) {
    return {
        .trigger_columns = prefs.trigger_columns,
        .sftp_local_columns = prefs.sftp_local_columns,
        .sftp_remote_columns = prefs.sftp_remote_columns,
    };
}

DiagnosticsState diagnostics_view_state(const std::optional<std::filesystem::path>& settings_folder) {
    DiagnosticsState state;
    if (settings_folder) state.settings = vorlinth_diagnostics::load_latest_telemetry_settings(*settings_folder);
    const auto& custom = state.settings.endpoint;
    state.report_endpoint =
        custom && !custom->empty() ? *custom : std::string(vorlinth_diagnostics::default_report_endpoint());
    return state;
}

SerialViewState serial_view_state(const vorlinth_desktop_prefs::UiPrefs& prefs, const SerialPortLister& list_ports) {
    SerialViewState state;
    if (list_ports) {
        if (auto ports = list_ports()) state.ports = std::move(*ports);
    }
    state.scrollback = clamp_scrollback(prefs.term_scrollback);
    return state;
}

}  // namespace vorlinth_desktop
