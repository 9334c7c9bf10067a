// The restore button of the display, window and terminal pages.
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// Copies field by field instead of replacing the whole struct, because it also holds settings that
// this restore leaves alone, such as lock_workspace and os_saver_scene. The values come from a
// default-built UiPrefs, so a changed default there is picked up here.
void restore_terminal_page_defaults(DesktopApp& app, ui_toolkit::Ui& ui) {
    const vorlinth_desktop_prefs::UiPrefs fresh;
    app.monitoring.preferences.policy = fresh.monitor_fleet.policy;
    TerminalSettings& t = app.session_registry.terminal;
    t.copy_on_select = fresh.term_copy_on_select;
    t.command_copy = fresh.term_command_copy;
    t.scroll_buttons = fresh.term_scroll_buttons;
    t.bright_bold = fresh.term_bright_bold;
    t.keyword_highlight = fresh.term_keyword_highlight;
    t.saver_on_idle = fresh.saver_on_idle;
    t.effect = fresh.term_effect;
    t.auto_reconnect = fresh.term_auto_reconnect;
    t.reconnect_history = fresh.term_reconnect_history;
    t.confirm_disconnect = fresh.term_confirm_disconnect;
    t.confirm_multiline_paste = fresh.term_confirm_multiline_paste;
    t.cursor = fresh.term_cursor;
    t.theme = fresh.term_theme;
    t.theme_catalog_id = fresh.term_theme_catalog_id;
    t.font_size = fresh.term_font_size;
    t.scrollback = fresh.term_scrollback;
    // Installing fonts is not free: only when a family was chosen.
    if (t.font_family) {
        // Reset before the request, so that the request is made with no family chosen.
        t.font_family.reset();
        request_terminal_font(app.intake, ui, t.font_family);
    }
}

}  // namespace

// Restores only the settings of the given page. Display and Window save at once, while a page
// without a case here is left untouched.
void restore_settings_page_defaults(DesktopApp& app, ui_toolkit::Ui& ui, SettingsPage page) {
    const vorlinth_desktop_prefs::UiPrefs fresh;
    switch (page) {
        case SettingsPage::Display:
            app.lang = fresh.lang;
            app.theme = fresh.theme;
            app.density = fresh.density;
            app.vault_view.hosts_page.list_view = fresh.hosts_list_view;
            // Comes after app.lang is reset, since it hands that value to the translation library.
            vorlinth_i18n::set_ui_language(app.lang);
            app.save_prefs();
            return;
        case SettingsPage::Window:
            app.vault_view.hosts_page.always_new_session = fresh.hosts_always_new_session;
            app.sftp_tab_visible = fresh.sftp_tab_visible;
            // If the default hides the SFTP tab while it is the current one, the program moves to
            // the default tab instead of staying on a hidden one.
            if (!app.sftp_tab_visible && app.current_tab.is<DesktopTab::Sftp>()) app.current_tab = DesktopTab{};
            app.save_prefs();
            return;
        case SettingsPage::Terminal:
            // Written with the save that closing the window makes.
            restore_terminal_page_defaults(app, ui);
            return;
        default:
            return;
    }
}

}  // namespace vorlinth_desktop
