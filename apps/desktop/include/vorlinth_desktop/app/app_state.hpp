#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "vorlinth_desktop/app/host_places.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"
#include "vorlinth_exchange/sync_state.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_sessions/remote_os.hpp"
#include "vorlinth_sessions/terminal_session.hpp"
#include "vorlinth_ssh/runtime.hpp"
#include "vorlinth_ssh/secret_string.hpp"
#include "vorlinth_diagnostics/records.hpp"
#include "vorlinth_serial/serial_port_list.hpp"
#include "vorlinth_ssh/known_hosts.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// The pieces of the application state that the preferences and the data
// file fill, and that the screens read.
namespace vorlinth_desktop {

using vorlinth_domain::Uuid;

// The current top-level tab.
struct DesktopTab {
    struct Vaults {};
    struct Workspace {};
    struct HostMonitor {
        Uuid host;
    };
    struct Sftp {};
    struct Serial {};
    struct Session {
        std::size_t index = 0;
    };
    struct NewTab {};
    using Variant = std::variant<Vaults, Workspace, HostMonitor, Sftp, Serial, Session, NewTab>;
    Variant value{Vaults{}};

    template <class T>
    bool is() const {
        return std::holds_alternative<T>(value);
    }
};

enum class VaultSection : std::uint8_t {
    Hosts,
    Keychain,
    PortForwarding,
    Snippets,
    KnownHosts,
    Logs,
    Monitoring,
    Triggers,
    Cloud
};

// The one session action waiting for the user's confirmation.
struct PendingSessionAction {
    struct Close {
        std::vector<Uuid> sessions;
    };
    struct Disconnect {
        Uuid session;
    };
    struct Reconnect {
        Uuid session;
        bool trust_new_key = false;
    };
    // The program ends with these sessions live, and with the SFTP
    // browser's connection when `sftp` is set.
    struct Quit {
        std::vector<Uuid> sessions;
        bool sftp = false;
    };
    // Typing goes to every one of these connected sessions.
    struct Broadcast {
        std::vector<Uuid> sessions;
    };
    std::variant<Close, Disconnect, Reconnect, Quit, Broadcast> action;
};

// The terminal, screen-saver, scene and lock preferences that sessions use,
// within their limits.
struct TerminalSettings {
    float font_size = 12.5f;
    std::uint32_t scrollback = 5000;
    bool copy_on_select = true;
    bool command_copy = true;
    bool scroll_buttons = true;
    bool bright_bold = true;
    bool keyword_highlight = true;
    vorlinth_desktop_prefs::TermEffectPref effect = vorlinth_desktop_prefs::TermEffectPref::Off;
    vorlinth_desktop_prefs::TermCursorPref cursor = vorlinth_desktop_prefs::TermCursorPref::Block;
    vorlinth_desktop_prefs::TermThemePref theme = vorlinth_desktop_prefs::TermThemePref::Dark;
    std::optional<std::string> theme_catalog_id;
    std::optional<std::string> font_family;
    bool auto_reconnect = false;
    bool reconnect_history = false;
    bool confirm_disconnect = true;
    bool confirm_multiline_paste = true;
    vorlinth_desktop_prefs::HostMap<vorlinth_desktop_prefs::HostTerminalFont> host_fonts;
    vorlinth_desktop_prefs::HostMap<std::string> host_theme_catalogs;
    vorlinth_desktop_prefs::HostMap<std::string> host_os;
    std::set<std::string> snippet_expanded;
    // Screen saver, scenes and the lock.
    std::string os_saver_scene;
    std::uint32_t os_saver_minutes = 10;
    std::optional<std::string> os_saver_previous;
    std::optional<std::string> os_saver_previous_timeout;
    std::optional<std::string> os_saver_previous_active;
    bool os_saver_enabled = false;
    bool saver_on_idle = false;
    vorlinth_desktop_prefs::LockWorkPref lock_work = vorlinth_desktop_prefs::LockWorkPref::Continue;
    bool lock_os_screen = false;
    bool lock_saver = true;
    std::string scene_palette;
    std::string lock_workspace;
    bool effect_sound = false;
    std::string lock_shortcut;
};

// The open terminal sessions and what the lifecycle keeps beside them.
struct SessionRegistry {
    std::vector<vorlinth_sessions::TerminalSession> sessions;
    // The multi-session selection: its mode and the picked session ids.
    bool selection_mode = false;
    std::vector<Uuid> selected_sessions;
    // Hosts connected lately, newest first, at most 20.
    std::vector<Uuid> recent_hosts;
    // Where the next budgeted poll starts.
    std::size_t rotating_start = 0;
    // A parser thread takes the sessions' output (`parse_session_round`);
    // the window's polls apply only what it held for them.
    bool output_parsed_apart = false;
    // Passwords typed for one connection attempt, by host id.
    std::map<Uuid, vorlinth_ssh::SecretString> one_use_passwords;
    // A session found no credential store this run, and the user was told.
    bool store_unreachable_told = false;
    // The services every session worker gets; the SSH core's network
    // runtime starts with the first host session.
    std::shared_ptr<vorlinth_secrets::SecretStore> secrets;
    std::shared_ptr<vorlinth_ssh::Runtime> ssh_runtime;
    TerminalSettings terminal;
};

// The hosts page's settings kept in the preferences.
struct HostsPageSettings {
    std::vector<Uuid> hosts_order;
    std::vector<Uuid> groups_order;
    bool list_view = false;
    vorlinth_desktop_prefs::HostSort sort = vorlinth_desktop_prefs::HostSort::Newest;
    bool always_new_session = true;
};

// The hosts a search that narrowed the list set aside, kept to be put back
// when the search returns to the text it narrowed (a key erased): `needle`
// is the one the list before was found with. A narrowing keeps the list
// before in the cheaper of two ways: one that keeps most hosts sets the
// others aside, each with its place in the list before; one that keeps few
// copies those and keeps the list before whole (`before`).
struct NarrowedHosts {
    std::string needle;
    std::vector<std::pair<std::size_t, vorlinth_vault_service::Host>> set_aside;
    std::vector<vorlinth_vault_service::Host> before;
};

// A saved host's record put in place of the one the hosts list held, the
// lists' one change at `revision`: its place in the list before and after
// (the hosts between move by one) and which of what a listing orders and
// groups the hosts by changed, so that a screen keeps what it computed from
// the lists where none of it did.
struct PlacedHost {
    std::uint64_t revision = 0;
    std::size_t from = 0;
    std::size_t to = 0;
    std::optional<Uuid> group_before;
    bool name_changed = false;
    bool address_changed = false;
};

// The selected host as the drawer last found it: its place in the hosts
// list and its login as its groups resolve it, at a revision of the lists.
// The place is taken again only while the host still stands there, the
// login only at the revision it was resolved at: any change of the lists
// finds and resolves the host anew.
struct ResolvedSelection {
    Uuid host;
    std::uint64_t revision = 0;
    std::size_t place = 0;
    vorlinth_domain::HostAuthentication login;
};

// The app's known_hosts file that could not be read, and why: the known
// hosts page says so rather than showing an empty list as a fresh start.
struct KnownHostsProblem {
    std::filesystem::path path;
    vorlinth_ssh::KnownHostsError error;
};

// The app's known_hosts file read with a line in it that holds no readable
// entry (a key cut short, ...): the page names the file and the line, so
// that the list is not taken for all the file holds.
struct KnownHostsDamage {
    std::filesystem::path path;
    std::size_t first_line = 0;  // 1-based
};

// The cached lists of the data file, never edited in place: screens change
// the file through the store and refresh.
struct VaultView {
    std::vector<vorlinth_vault_service::Vault> vaults;
    std::vector<vorlinth_vault_service::Group> groups;
    std::vector<vorlinth_vault_service::Host> hosts;
    // Where the editor and the drawer last found hosts in `hosts`.
    HostPlaces host_places;
    std::vector<vorlinth_vault_service::Identity> identities;
    std::vector<vorlinth_vault_service::Snippet> snippets;
    // Every host's rules, in the data file's order.
    std::vector<vorlinth_domain::ForwardRule> forward_rules;
    std::vector<vorlinth_ssh::KnownHostRecord> known_hosts;
    std::optional<KnownHostsProblem> known_hosts_problem;
    std::optional<KnownHostsDamage> known_hosts_damage;
    std::vector<vorlinth_vault_service::SessionLog> session_logs;
    vorlinth_vault_service::SessionLogSettings log_settings;
    HostsPageSettings hosts_page;
    // One text for the pages; blank means no filter.
    std::string search;
    // The search the lists were made for: the hosts page's header search
    // narrows them away from the frame, so for a moment after a key they
    // are still those of the text before it.
    std::string listed_search;
    // The needle the hosts were found with, once a reload read every list
    // (none after one that failed): a search that holds it narrows them.
    std::optional<std::string> hosts_needle;
    // The narrowings since the hosts were read, latest last.
    std::vector<NarrowedHosts> narrowed;
    // How many searches narrowed the hosts or put back what a narrowing set
    // aside rather than reading them again (for the tests of the search).
    std::uint64_t narrowed_searches = 0;
    // Counts the reloads of the lists, so that what a screen computes from
    // them knows when to compute it again.
    std::uint64_t revision = 0;
    // The last host put in place of its record, when that was all that
    // changed at its revision.
    std::optional<PlacedHost> placed;

    bool recording_enabled() const { return log_settings.enabled; }
};

// What the library pages and the session logs page keep for the run: the
// one armed row of the whole app (a card or a log row whose delete waits for
// its confirmation), and the logs page's sort and filters.
struct LibraryPagesState {
    std::optional<std::string> armed_row;
    bool logs_newest_first = true;
    std::optional<Uuid> logs_host_filter;
    bool logs_bookmarked_only = false;
};

// Whether the data file's modification time was read, and that time, with
// the file's identity and size, which tell a file replaced within one tick
// of the clock apart.
struct FileStamp {
    std::optional<std::filesystem::file_time_type> modified;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The serial console's start: the machine's ports, the chosen port's name
// (none chosen at start), the baud text and the screen it opens with.
struct SerialViewState {
    std::vector<vorlinth_serial::SerialPortInfo> ports;
    std::string port;
    std::string baud_text = "115200";
    std::uint16_t rows = 36;
    std::uint16_t columns = 120;
    std::uint32_t scrollback = 0;
};

// The sync question the page is asking: a push refused because the remote
// changed or because the passphrase does not open it, a pull refused because
// local changes would be lost, or the reset of the sync state.
enum class SyncConfirm : std::uint8_t { OverwriteRemote, ReplaceLocal, ReplacePassphrase, ResetState };

// The target a status or a question belongs to: the kind, the host of an
// SFTP target and the path, trimmed as the target is built from it.
struct SyncTargetKey {
    bool use_sftp = false;
    std::optional<Uuid> host;
    std::string path;
    friend bool operator==(const SyncTargetKey&, const SyncTargetKey&) = default;
};

// The page's own line under its buttons: what the last action came to.
struct SyncOutcome {
    std::string text;
    bool is_error = false;
};

struct SyncRunningJob;

// The sync settings as the sync page edits them, with what the page keeps
// for the run: the typed passphrase (memory only, wiped when the app locks),
// whether the remembered one was looked up, the last status with the target
// it belongs to, the open question with what the user already confirmed for
// the push it asks about, the running job and the last outcome.
struct SyncSettingsState {
    std::string file_path;
    bool use_sftp = false;
    std::optional<Uuid> sftp_host;
    std::string sftp_path;
    bool remember_passphrase = false;
    bool auto_check = false;
    std::string passphrase{};
    bool passphrase_loaded = false;
    std::optional<vorlinth_exchange::SyncStatus> status{};
    // The target the status, the question and the outcome belong to.
    std::optional<SyncTargetKey> shown_target{};
    std::optional<SyncConfirm> confirm{};
    vorlinth_exchange::PushOverrides granted{};
    std::shared_ptr<SyncRunningJob> job{};
    std::optional<SyncOutcome> outcome{};
    // A new question shows under the buttons: the page brings it into view,
    // in the frame it is first drawn and the next (the scroll area measures
    // new content a frame later), up to frame `reveal_until`.
    bool reveal = false;
    std::uint64_t reveal_until = 0;
};

// The error-report settings and the address reports go to.
struct DiagnosticsState {
    vorlinth_diagnostics::TelemetrySettings settings;
    std::string report_endpoint;
};

// The column widths of the triggers page's rule table and the SFTP screen's
// lists: read at the start, changed by those screens and written back with
// the other preferences.
struct KeptScreenPrefs {
    std::vector<float> trigger_columns;
    std::vector<vorlinth_desktop_prefs::SftpColumnPref> sftp_local_columns;
    std::vector<vorlinth_desktop_prefs::SftpColumnPref> sftp_remote_columns;
};

}  // namespace vorlinth_desktop
