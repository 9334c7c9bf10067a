/*
 * Holds the text of a complete preferences file as a shared constant, so that tests can feed the
 * current reader with a file in the earlier form. The text covers top-level values as well as
 * nested records, lists and nulls. It is a fixed sample and not derived from the current defaults,
 * so a changed default does not alter it.
 */
#pragma once

// "ui.json" as the build before the typed workspace records wrote it with
// every preference at its default: "terminal_layouts" and "desktop_tabs" are
// the values it kept as read, here its own defaults (no "current" layout).
namespace prefs_tests {

// The raw string starts right at the opening brace and ends at the closing one, with no line break
// before or after, which matters when bytes are compared. Indentation and forms such as 200.0 are
// part of the text too. It must not contain a closing parenthesis followed by a double quote, as
// that would end the literal. "terminal_layouts" still reads without "current" because that field
// is defaulted. Being inline, the constant can be included in several test sources without
// duplicate definitions.
inline constexpr const char* kPreviousBuildUiJson = R"({
  "host_terminal_fonts": {},
  "host_terminal_theme_catalogs": {},
  "host_os": {},
  "os_saver_scene": "",
  "os_saver_minutes": 10,
  "os_saver_previous": null,
  "os_saver_previous_timeout": null,
  "os_saver_previous_active": null,
  "os_saver_enabled": false,
  "sftp_tab_visible": false,
  "lang": "auto",
  "theme": "auto",
  "density": "default",
  "drawer_open": true,
  "window": null,
  "maximized": false,
  "window_place": "",
  "zoom": 1.0,
  "term_font_size": 12.5,
  "term_scrollback": 5000,
  "term_copy_on_select": true,
  "term_command_copy": true,
  "term_scroll_buttons": true,
  "term_bright_bold": true,
  "term_keyword_highlight": true,
  "term_effect": "off",
  "saver_on_idle": false,
  "lock_work": "continue",
  "lock_os_screen": false,
  "lock_saver": true,
  "scene_palette": "builtin:green",
  "lock_workspace": "",
  "effect_sound": false,
  "lock_shortcut": "Ctrl+Alt+L",
  "hosts_list_view": false,
  "hosts_sort": "newest",
  "hosts_always_new_session": true,
  "hosts_order": [],
  "groups_order": [],
  "term_theme": "dark",
  "term_theme_catalog_id": null,
  "term_font_family": null,
  "term_auto_reconnect": false,
  "snippet_expanded": [],
  "term_reconnect_history": false,
  "term_confirm_disconnect": true,
  "term_confirm_multiline_paste": true,
  "monitor_console": false,
  "monitor_fleet": {
    "search": "",
    "group": null,
    "tag": "",
    "os": "",
    "status": null,
    "attention_only": false,
    "sort": "Attention",
    "descending": false,
    "policy": {
      "cpu": 90,
      "memory": 90,
      "disk": 90
    },
    "history": true
  },
  "monitor_views": {
    "presentation": {
      "layout": "Overview",
      "detail_width": 320.0,
      "grouped": false,
      "columns": [
        {
          "column": "Host",
          "visible": true,
          "width": 240.0
        },
        {
          "column": "Group",
          "visible": true,
          "width": 110.0
        },
        {
          "column": "Status",
          "visible": true,
          "width": 180.0
        },
        {
          "column": "Cpu",
          "visible": true,
          "width": 90.0
        },
        {
          "column": "Memory",
          "visible": true,
          "width": 90.0
        },
        {
          "column": "Disk",
          "visible": true,
          "width": 90.0
        },
        {
          "column": "Network",
          "visible": true,
          "width": 160.0
        },
        {
          "column": "Updated",
          "visible": false,
          "width": 110.0
        }
      ]
    },
    "saved": [],
    "active": null,
    "working": []
  },
  "trigger_columns": [],
  "terminal_layouts": {
    "saved": [],
    "active": null,
    "bindings": [],
    "desktop": null
  },
  "workspace_tool_panel_closed": false,
  "desktop_tabs": {
    "spaces": [],
    "tabs": [],
    "groups": [],
    "monitors": [],
    "selected": "Vault",
    "vault_page": null,
    "serial": false,
    "new_tab": false,
    "control_groups": []
  },
  "term_cursor": "Block",
  "sync_remote_path": null,
  "sync_use_sftp": false,
  "sync_sftp_host": null,
  "sync_sftp_path": ".vorlinth/sync.json",
  "sync_remember_passphrase": false,
  "sync_auto_check": false,
  "sftp_local_columns": [],
  "sftp_remote_columns": [],
  "sidebar_collapsed": false,
  "sidebar_w": 200.0,
  "aux_w": 360.0,
  "sftp_split": 0.5
})";

}  // namespace prefs_tests
