#pragma once

#include <array>
#include <string_view>

namespace vorlinth_desktop_prefs {

// The preference keys a settings file carries. The sync host and the
// remembered-passphrase switch stay on the machine.
inline constexpr std::array<std::string_view, 22> kDisplaySettingKeys{
    "lang",
    "theme",
    "density",
    "zoom",
    "hosts_list_view",
    "hosts_sort",
    "hosts_always_new_session",
    "term_font_size",
    "term_scrollback",
    "term_copy_on_select",
    "term_command_copy",
    "term_scroll_buttons",
    "term_bright_bold",
    "term_keyword_highlight",
    "term_theme",
    "term_theme_catalog_id",
    "term_font_family",
    "term_auto_reconnect",
    "term_reconnect_history",
    "term_confirm_disconnect",
    "term_confirm_multiline_paste",
    "term_cursor",
};
inline constexpr std::array<std::string_view, 4> kSyncSettingKeys{
    "sync_remote_path",
    "sync_use_sftp",
    "sync_sftp_path",
    "sync_auto_check",
};

bool is_sync_setting_key(std::string_view key);

}  // namespace vorlinth_desktop_prefs
