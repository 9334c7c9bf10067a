#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_app_widgets/quick_target.hpp"
#include "vorlinth_desktop_prefs/nested_records.hpp"
#include "vorlinth_domain/uuid.hpp"

namespace vorlinth_desktop::forms {

using vorlinth_domain::Uuid;

// How the host form logs in: what a save stores for each value is the
// host editor's. `Identity` is a keychain credential (`identity_id`).
enum class LoginMethod : std::uint8_t { Password = 0, AskPassword = 1, Agent = 2, KeyFile = 3, Identity = 4 };

// The choice's values, HTTP CONNECT first as the form offers it.
enum class ProxyKind : std::uint8_t { Http = 0, Socks5 = 1 };

// The host form that quick connect and the host dialog edit. The three
// secrets are wiped, not only cleared, when the form is reset.
struct NewHostForm {
    std::string tmux_session{};
    std::string display_name{};
    std::string address{};
    std::string port = "22";
    std::string username{};
    std::string password{};
    std::string key_path{};
    std::string key_passphrase{};
    std::vector<Uuid> jump_host_ids{};
    std::string proxy_address{};
    std::string proxy_port{};
    std::string proxy_username{};
    std::string proxy_password{};
    std::string tags{};
    // The host's own terminal font on this device; none: the app's.
    std::optional<vorlinth_desktop_prefs::HostTerminalFont> terminal_font{};
    // The host's terminal theme: its preference in the data file (0 follows
    // the app) and its catalogue theme in this device's preferences.
    std::uint8_t terminal_theme = 0;
    std::optional<std::string> terminal_theme_catalog{};
    bool use_tmux = false;
    bool browse_key_requested = false;
    // The key picker's generation panel is open.
    bool new_key_panel_open = false;
    // The passphrase goes to the credential store.
    bool keep_passphrase = false;
    // The key path is typed by hand in the field under the picker.
    bool key_manual_entry = false;
    std::optional<Uuid> key_identity_id{};
    // A key made here whose passphrase (not kept) the field holds back for
    // the first connection: that passphrase need not be checked against its
    // file again, so a save links the key instead of reading it into a
    // second identity.
    std::optional<Uuid> key_made_with_passphrase{};
    std::optional<Uuid> group_id{};
    bool proxy_enabled = false;
    ProxyKind proxy_kind = ProxyKind::Http;
    LoginMethod login_method = LoginMethod::Password;
    std::optional<Uuid> identity_id{};
    std::uint8_t appearance_icon = 0;
    std::uint8_t appearance_color = 0;

    NewHostForm() = default;
    NewHostForm(const NewHostForm&) = default;
    NewHostForm& operator=(const NewHostForm&) = default;
    ~NewHostForm();

    // Empty texts, port "22", nothing chosen; the secrets wiped first.
    void reset();
    // Reset, then address, user and port of a typed target.
    void prefill(const vorlinth_app_widgets::QuickTarget& target);
    // The same from "user@host:port"; a text that is no target changes
    // nothing and gives false.
    bool prefill(std::string_view quick_target);
    // A chosen key file: its path, and the login by SSH key; no credential
    // linked, the manual entry, the new-key panel and keep-passphrase off,
    // the typed passphrase kept.
    void use_key_file(std::string path);
};

// A stored private-key credential: its id and its key file.
struct KeyCredential {
    Uuid id{};
    std::string path{};
};

// A key file chosen through "찾아보기…": the file of a stored private-key
// credential links the form to that credential (its path, the passphrase
// wiped); any other file only fills the path. Either way the login is by
// SSH key.
void use_chosen_key_file(NewHostForm& form, std::string path, std::span<const KeyCredential> credentials);

// What closing quick connect or the host dialog does: an untouched form
// closes at once, a changed one asks first.
enum class CloseDecision : std::uint8_t { Close, Confirm };
CloseDecision close_decision(std::uint64_t fingerprint_at_open, const NewHostForm& form);

// A digest over every field, taken when a dialog opens and compared when it
// closes: a change asks before it is thrown away.
std::uint64_t host_form_fingerprint(const NewHostForm& form);

// Trimmed, optional leading "+", decimal, 1 to 65535.
bool valid_port(std::string_view text);
// The form port rule: empty (after trimming) means not set; else a valid
// port.
bool form_port_ok(std::string_view text);

// The first problem of the form as its Korean text, or none.
std::optional<std::string_view> quick_connect_form_error(const NewHostForm& form);

// The host dialog's tab that holds a problem: 0 general (address, port),
// 2 terminal (tmux name), 1 credentials (every other).
std::uint8_t host_problem_tab(std::string_view problem);

// "경유 {0}개" with the number of jump hosts, or "직접 연결".
std::string chain_summary(std::size_t hops);

}  // namespace vorlinth_desktop::forms
