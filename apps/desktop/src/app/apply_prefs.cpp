// A whole preference record entering the running app.
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/state_builders.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// The terminal settings a preference record gives, built as at start-up so
// both follow one list. What this machine holds while it runs stays: the
// font (installed after, and only on a change), the hosts' detected
// systems, the rail's open snippets and the system saver's remembered state.
TerminalSettings applied_terminal_settings(TerminalSettings& running, const vorlinth_desktop_prefs::UiPrefs& prefs) {
    TerminalSettings next = terminal_settings_state(prefs);
    next.font_family = running.font_family;
    next.host_os = std::move(running.host_os);
    next.snippet_expanded = std::move(running.snippet_expanded);
    next.os_saver_scene = std::move(running.os_saver_scene);
    next.os_saver_minutes = running.os_saver_minutes;
    next.os_saver_previous = std::move(running.os_saver_previous);
    next.os_saver_previous_timeout = std::move(running.os_saver_previous_timeout);
    next.os_saver_previous_active = std::move(running.os_saver_previous_active);
    next.os_saver_enabled = running.os_saver_enabled;
    return next;
}

}  // namespace

void DesktopApp::apply_prefs(ui_toolkit::Ui& ui, const vorlinth_desktop_prefs::UiPrefs& prefs) {
    // Switching the language rebuilds the fonts and the catalogue's texts:
    // only for a real change.
    if (prefs.lang != lang) {
        lang = prefs.lang;
        vorlinth_i18n::set_ui_language(lang);
    }
    theme = prefs.theme;
    density = prefs.density;
    vault_view.hosts_page.list_view = prefs.hosts_list_view;
    vault_view.hosts_page.sort = prefs.hosts_sort;
    vault_view.hosts_page.always_new_session = prefs.hosts_always_new_session;
    panels.zoom = clamp_zoom(prefs.zoom);
    TerminalSettings& terminal = session_registry.terminal;
    terminal = applied_terminal_settings(terminal, prefs);
    if (prefs.term_font_family != terminal.font_family) {
        terminal.font_family = prefs.term_font_family;
        request_terminal_font(intake, ui, terminal.font_family);
    }
    // The sync host and the kept passphrase belong to this machine.
    sync.file_path = prefs.sync_remote_path.value_or(std::string());
    sync.use_sftp = prefs.sync_use_sftp;
    sync.sftp_path = prefs.sync_sftp_path;
    sync.auto_check = prefs.sync_auto_check;
}

}  // namespace vorlinth_desktop
