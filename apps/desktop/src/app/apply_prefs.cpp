// A whole preference record entering the running app.
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

void apply_prefs_terminal(TerminalSettings& terminal, const vorlinth_desktop_prefs::UiPrefs& prefs) {
    terminal.host_fonts = prefs.host_terminal_fonts;
    terminal.host_theme_catalogs = prefs.host_terminal_theme_catalogs;
    terminal.font_size = clamp_terminal_font_size(prefs.term_font_size);
    terminal.scrollback = clamp_scrollback(prefs.term_scrollback);
    terminal.effect = prefs.term_effect;
    terminal.copy_on_select = prefs.term_copy_on_select;
    terminal.command_copy = prefs.term_command_copy;
    terminal.scroll_buttons = prefs.term_scroll_buttons;
    terminal.bright_bold = prefs.term_bright_bold;
    terminal.keyword_highlight = prefs.term_keyword_highlight;
    terminal.saver_on_idle = prefs.saver_on_idle;
    terminal.lock_work = prefs.lock_work;
    terminal.lock_os_screen = prefs.lock_os_screen;
    terminal.lock_saver = prefs.lock_saver;
    terminal.scene_palette = prefs.scene_palette;
    terminal.lock_workspace = prefs.lock_workspace;
    terminal.effect_sound = prefs.effect_sound;
    terminal.lock_shortcut = prefs.lock_shortcut;
    terminal.theme = prefs.term_theme;
    terminal.theme_catalog_id = prefs.term_theme_catalog_id;
    terminal.auto_reconnect = prefs.term_auto_reconnect;
    terminal.reconnect_history = prefs.term_reconnect_history;
    terminal.confirm_disconnect = prefs.term_confirm_disconnect;
    terminal.confirm_multiline_paste = prefs.term_confirm_multiline_paste;
    terminal.cursor = prefs.term_cursor;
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
    apply_prefs_terminal(terminal, prefs);
    if (prefs.term_font_family != terminal.font_family) {
        terminal.font_family = prefs.term_font_family;
        request_terminal_font(intake, ui, terminal.font_family);
    }
    // The sync host and the kept passphrase belong to this machine.
    sync.remote_path = prefs.sync_remote_path.value_or(std::string());
    sync.use_sftp = prefs.sync_use_sftp;
    sync.sftp_path = prefs.sync_sftp_path;
    sync.auto_check = prefs.sync_auto_check;
}

}  // namespace vorlinth_desktop
