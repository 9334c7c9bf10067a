#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_desktop_prefs/fleet_console.hpp"
#include "vorlinth_desktop_prefs/nested_records.hpp"
#include "vorlinth_desktop_prefs/pref_enums.hpp"
#include "vorlinth_desktop_prefs/view_settings.hpp"
#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_desktop_prefs/workspace/settings.hpp"
#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/json/json_error.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_i18n/languages.hpp"

namespace vorlinth_desktop_prefs {

using vorlinth_domain::JsonError;
using vorlinth_domain::Uuid;

// Maps keyed by host id, kept (and written) in ascending id order.
template <class T>
using HostMap = std::map<Uuid, T>;

// The desktop program's preferences: the content of "ui.json". Members are
// in the order of the file's keys (each member is named as its key), and
// their initial values are the defaults.
struct UiPrefs {
    HostMap<HostTerminalFont> host_terminal_fonts;
    HostMap<std::string> host_terminal_theme_catalogs;
    HostMap<std::string> host_os;
    std::string os_saver_scene;
    std::uint32_t os_saver_minutes = 10;
    // The screen-saver registry values as they were before registration,
    // kept exactly as read so that they can be put back.
    std::optional<std::string> os_saver_previous;
    std::optional<std::string> os_saver_previous_timeout;
    std::optional<std::string> os_saver_previous_active;
    bool os_saver_enabled = false;
    bool sftp_tab_visible = false;
    // None: the automatic choice ("auto").
    std::optional<vorlinth_i18n::UiLanguage> lang;
    ThemeMode theme = ThemeMode::Auto;
    Density density = Density::Default;
    bool drawer_open = true;
    // Width and height of the main window.
    std::optional<std::array<float, 2>> window;
    bool maximized = false;
    std::string window_place;
    float zoom = 1.0f;
    float term_font_size = 12.5f;
    std::uint32_t term_scrollback = 5000;
    bool term_copy_on_select = true;
    bool term_command_copy = true;
    bool term_scroll_buttons = true;
    bool term_bright_bold = true;
    bool term_keyword_highlight = true;
    TermEffectPref term_effect = TermEffectPref::Off;
    bool saver_on_idle = false;
    LockWorkPref lock_work = LockWorkPref::Continue;
    bool lock_os_screen = false;
    bool lock_saver = true;
    std::string scene_palette = "builtin:green";
    std::string lock_workspace;
    bool effect_sound = false;
    std::string lock_shortcut = "Ctrl+Alt+L";
    bool hosts_list_view = false;
    HostSort hosts_sort = HostSort::Newest;
    bool hosts_always_new_session = true;
    std::vector<Uuid> hosts_order;
    std::vector<Uuid> groups_order;
    TermThemePref term_theme = TermThemePref::Dark;
    std::optional<std::string> term_theme_catalog_id;
    std::optional<std::string> term_font_family;
    bool term_auto_reconnect = false;
    // A set: written in ascending byte order without repeats.
    std::set<std::string> snippet_expanded;
    bool term_reconnect_history = false;
    bool term_confirm_disconnect = true;
    bool term_confirm_multiline_paste = true;
    bool monitor_console = false;
    MonitorConsole monitor_fleet;
    ViewSettings monitor_views;
    std::vector<float> trigger_columns;
    workspace::Settings terminal_layouts;
    bool workspace_tool_panel_closed = false;
    workspace::Desktop desktop_tabs;
    TermCursorPref term_cursor = TermCursorPref::Block;
    std::optional<std::string> sync_remote_path;
    bool sync_use_sftp = false;
    std::optional<Uuid> sync_sftp_host;
    std::string sync_sftp_path = ".vorlinth/sync.json";
    bool sync_remember_passphrase = false;
    bool sync_auto_check = false;
    std::vector<SftpColumnPref> sftp_local_columns;
    std::vector<SftpColumnPref> sftp_remote_columns;
    bool sidebar_collapsed = false;
    float sidebar_w = 200.0f;
    float aux_w = 360.0f;
    float sftp_split = 0.5f;

    // Declared here and defaulted in one file of the library: the record is
    // copied and compared all over the desktop, and members defined in the
    // class were compiled again into every object that does so.
    UiPrefs() = default;
    UiPrefs(const UiPrefs&);
    UiPrefs(UiPrefs&&) noexcept;
    UiPrefs& operator=(const UiPrefs&);
    UiPrefs& operator=(UiPrefs&&) noexcept;
    ~UiPrefs();

    friend bool operator==(const UiPrefs&, const UiPrefs&);

    // The document form: pretty JSON with all 67 keys in member order. Fails
    // only for text that is not UTF-8.
    std::expected<std::string, JsonError> serialize() const;
    // The same keys and values as a JSON value, whose objects keep their keys
    // in ascending byte order.
    std::expected<nlohmann::json, JsonError> to_value() const;

    // Reads an object (keys by name: unknown ones skipped, missing ones from
    // the defaults, one given twice refused) or an array (fields in member
    // order, a short one completed from the defaults). No partial record.
    static std::expected<UiPrefs, JsonError> deserialize_json(std::string_view text);
    static std::expected<UiPrefs, JsonError> deserialize(const nlohmann::json& value);
};

inline constexpr std::size_t kUiPrefsFieldCount = 67;

// The field number (1 to 67, in member order) of a key, compared exactly;
// none for any other text.
std::optional<std::size_t> ui_prefs_field(std::string_view key);

}  // namespace vorlinth_desktop_prefs

namespace vorlinth_domain::json {

template <>
struct RecordFields<vorlinth_desktop_prefs::UiPrefs> {
    static constexpr std::string_view expecting = "struct UiPrefs";
    static std::span<const Field<vorlinth_desktop_prefs::UiPrefs>> fields();
};

}  // namespace vorlinth_domain::json
