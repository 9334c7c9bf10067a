/*
 * Holds the field table that ties each UiPrefs member to its JSON key. Reading, writing and the
 * numbers from ui_prefs_field all follow it, and so do the settings export and import, which go
 * through the same JSON form. Most entries use the codec of the member's type; the host id maps,
 * the language, the window size and the set of expanded snippets name a codec of their own.
 */
#include "record_fields.hpp"
#include "ui_prefs_codecs.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"
#include "vorlinth_domain/json/data_file.hpp"

namespace vorlinth_domain::json {

using vorlinth_desktop_prefs::HostTerminalFont;
using vorlinth_desktop_prefs::UiPrefs;
namespace f = vorlinth_desktop_prefs::fields;
namespace codecs = vorlinth_desktop_prefs::codecs;

// Every entry is a defaulted one, and parse_ui_prefs depends on that: it tests each key in an
// object of its own, so a single required key would make the tests of all other keys fail and
// nothing would be rescued. Entries belong at the end, since one put in the middle moves those
// after it: a new entry before "lang" would shift its number from 11 to 12 and its place in the
// array form. A key on the export lists must keep the same text there, or it silently stops being
// exported.
std::span<const Field<UiPrefs>> RecordFields<UiPrefs>::fields() {
    // The order of the keys in the file and of the values in the array form.
    static constexpr Field<UiPrefs> table[] = {
        f::defaulted_with<codecs::HostIdMap<HostTerminalFont>, &UiPrefs::host_terminal_fonts>("host_terminal_fonts"),
        f::defaulted_with<codecs::HostIdMap<std::string>, &UiPrefs::host_terminal_theme_catalogs>(
            "host_terminal_theme_catalogs"),
        f::defaulted_with<codecs::HostIdMap<std::string>, &UiPrefs::host_os>("host_os"),
        f::defaulted<&UiPrefs::os_saver_scene>("os_saver_scene"),
        f::defaulted<&UiPrefs::os_saver_minutes>("os_saver_minutes"),
        f::defaulted<&UiPrefs::os_saver_previous>("os_saver_previous"),
        f::defaulted<&UiPrefs::os_saver_previous_timeout>("os_saver_previous_timeout"),
        f::defaulted<&UiPrefs::os_saver_previous_active>("os_saver_previous_active"),
        f::defaulted<&UiPrefs::os_saver_enabled>("os_saver_enabled"),
        f::defaulted<&UiPrefs::sftp_tab_visible>("sftp_tab_visible"),
        f::defaulted_with<codecs::Language, &UiPrefs::lang>("lang"),
        f::defaulted<&UiPrefs::theme>("theme"),
        f::defaulted<&UiPrefs::density>("density"),
        f::defaulted<&UiPrefs::drawer_open>("drawer_open"),
        f::defaulted_with<codecs::WindowSize, &UiPrefs::window>("window"),
        f::defaulted<&UiPrefs::maximized>("maximized"),
        f::defaulted<&UiPrefs::window_place>("window_place"),
        f::defaulted<&UiPrefs::zoom>("zoom"),
        f::defaulted<&UiPrefs::term_font_size>("term_font_size"),
        f::defaulted<&UiPrefs::term_scrollback>("term_scrollback"),
        f::defaulted<&UiPrefs::term_copy_on_select>("term_copy_on_select"),
        f::defaulted<&UiPrefs::term_command_copy>("term_command_copy"),
        f::defaulted<&UiPrefs::term_scroll_buttons>("term_scroll_buttons"),
        f::defaulted<&UiPrefs::term_bright_bold>("term_bright_bold"),
        f::defaulted<&UiPrefs::term_keyword_highlight>("term_keyword_highlight"),
        f::defaulted<&UiPrefs::term_effect>("term_effect"),
        f::defaulted<&UiPrefs::saver_on_idle>("saver_on_idle"),
        f::defaulted<&UiPrefs::lock_work>("lock_work"),
        f::defaulted<&UiPrefs::lock_os_screen>("lock_os_screen"),
        f::defaulted<&UiPrefs::lock_saver>("lock_saver"),
        f::defaulted<&UiPrefs::scene_palette>("scene_palette"),
        f::defaulted<&UiPrefs::lock_workspace>("lock_workspace"),
        f::defaulted<&UiPrefs::effect_sound>("effect_sound"),
        f::defaulted<&UiPrefs::lock_shortcut>("lock_shortcut"),
        f::defaulted<&UiPrefs::hosts_list_view>("hosts_list_view"),
        f::defaulted<&UiPrefs::hosts_sort>("hosts_sort"),
        f::defaulted<&UiPrefs::hosts_always_new_session>("hosts_always_new_session"),
        f::defaulted<&UiPrefs::hosts_order>("hosts_order"),
        f::defaulted<&UiPrefs::groups_order>("groups_order"),
        f::defaulted<&UiPrefs::term_theme>("term_theme"),
        f::defaulted<&UiPrefs::term_theme_catalog_id>("term_theme_catalog_id"),
        f::defaulted<&UiPrefs::term_font_family>("term_font_family"),
        f::defaulted<&UiPrefs::term_auto_reconnect>("term_auto_reconnect"),
        f::defaulted_with<codecs::TextSet, &UiPrefs::snippet_expanded>("snippet_expanded"),
        f::defaulted<&UiPrefs::term_reconnect_history>("term_reconnect_history"),
        f::defaulted<&UiPrefs::term_confirm_disconnect>("term_confirm_disconnect"),
        f::defaulted<&UiPrefs::term_confirm_multiline_paste>("term_confirm_multiline_paste"),
        f::defaulted<&UiPrefs::monitor_console>("monitor_console"),
        f::defaulted<&UiPrefs::monitor_fleet>("monitor_fleet"),
        f::defaulted<&UiPrefs::monitor_views>("monitor_views"),
        f::defaulted<&UiPrefs::trigger_columns>("trigger_columns"),
        f::defaulted<&UiPrefs::terminal_layouts>("terminal_layouts"),
        f::defaulted<&UiPrefs::workspace_tool_panel_closed>("workspace_tool_panel_closed"),
        f::defaulted<&UiPrefs::desktop_tabs>("desktop_tabs"),
        f::defaulted<&UiPrefs::term_cursor>("term_cursor"),
        f::defaulted<&UiPrefs::sync_remote_path>("sync_remote_path"),
        f::defaulted<&UiPrefs::sync_use_sftp>("sync_use_sftp"),
        f::defaulted<&UiPrefs::sync_sftp_host>("sync_sftp_host"),
        f::defaulted<&UiPrefs::sync_sftp_path>("sync_sftp_path"),
        f::defaulted<&UiPrefs::sync_remember_passphrase>("sync_remember_passphrase"),
        f::defaulted<&UiPrefs::sync_auto_check>("sync_auto_check"),
        f::defaulted<&UiPrefs::sftp_local_columns>("sftp_local_columns"),
        f::defaulted<&UiPrefs::sftp_remote_columns>("sftp_remote_columns"),
        f::defaulted<&UiPrefs::sidebar_collapsed>("sidebar_collapsed"),
        f::defaulted<&UiPrefs::sidebar_w>("sidebar_w"),
        f::defaulted<&UiPrefs::aux_w>("aux_w"),
        f::defaulted<&UiPrefs::sftp_split>("sftp_split"),
    };
    // Ties the table to the declared field count, so adding or removing an entry without changing
    // the constant stops the build. Only the number is compared: a member listed twice in place of
    // another would pass, so the key and the member of a new entry need checking by eye.
    static_assert(std::size(table) == vorlinth_desktop_prefs::kUiPrefsFieldCount);
    // The JSON layer sets an upper limit on the fields of one record; passing it is caught at
    // build time rather than while reading a file.
    static_assert(std::size(table) <= kMaxRecordFields);
    // The table is static, so callers such as ui_prefs_field may keep the span for as long as they
    // like.
    return table;
}

}  // namespace vorlinth_domain::json
