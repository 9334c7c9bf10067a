#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/account/account_file.hpp"
#include "kestrune_ui_kit/account/account_http.hpp"
#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/account/library_records.hpp"
#include "kestrune_ui_kit/themes/theme_records.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"

// The account worker: the body of the service's own thread and the only
// place that talks to the account service. Its record belongs to that thread.
namespace kestrune_ui_kit::account {

using AccountClock = std::chrono::steady_clock;
// An error code: a fixed text ("network", "storage", ...).
using AccountCode = std::string_view;

// The signed-in session's tokens, in memory only.
struct AccountSession {
    vorlinth_secrets::SecretBuffer access_token{};
    std::optional<vorlinth_secrets::SecretBuffer> refresh_token{};
    AccountClock::time_point access_expires_at{};
    std::uint64_t generation = 0;
    // The refresh token is kept in the credential entry of `generation`.
    bool refresh_stored = false;
};

// A device-code sign-in that waits for the user's approval.
struct PendingSignIn {
    vorlinth_secrets::SecretBuffer device_code{};
    std::string user_code{};
    AccountClock::time_point expires_at{};
    AccountClock::time_point next_poll{};
    std::uint64_t interval_seconds = 5;
    std::uint64_t start_generation = 0;
    std::uint64_t start_epoch = 0;
    // Tokens the service already issued for this code while the user could
    // not be fetched yet: a device code is spent once it has been exchanged,
    // so the next pass fetches the user again with these instead.
    std::optional<Tokens> issued{};
};

struct AccountWorker {
    std::optional<std::uint64_t> seen_generation{};
    std::optional<PendingSignIn> pending_sign_in{};
    std::optional<AccountSession> session{};
    std::optional<AccountHttpClient> client{};
    std::shared_ptr<std::mutex> send_lock;
    std::shared_ptr<SharedAccountState> shared;
    std::shared_ptr<std::atomic<std::uint64_t>> epoch;
    std::shared_ptr<AccountRepaint> repaint;
    std::shared_ptr<AccountWorkerEnd> worker_end;
    std::string product;
    // pack id "." version id of the library theme selection last handled.
    std::string applied_key{};
    // Where the worker builds its client, and where tokens are kept.
    std::string base_address;
    std::optional<std::filesystem::path> ca_file{};
    std::shared_ptr<vorlinth_secrets::SecretStore> credentials;
    std::optional<CommandQueue::Receiver> receiver{};
    // Seconds between two reads of the account file.
    std::chrono::milliseconds tick_interval{2000};
    // The worker's clock; none: the steady clock. Tests move time by hand.
    std::function<AccountClock::time_point()> clock{};
    // Opens the verification link in the user's browser; none: the kit's
    // opener. False when no browser could be started.
    std::function<bool(std::string_view)> open_link{};

    AccountClock::time_point now() const { return clock ? clock() : AccountClock::now(); }

    // One update step: the change, the user-change and error_serial rules,
    // then a repaint request.
    void update(const std::function<void(AccountShared&)>& change) const;
    bool epoch_is(std::uint64_t value) const { return epoch->load() == value; }
};

struct AccountService::Made {
    AccountService service;
    std::unique_ptr<AccountWorker> worker;
};

// The thread body: builds the client, then takes commands (waiting at most
// 200 ms each), re-reads the account file every tick and polls a pending
// sign-in, until Shutdown or until the service handle is gone.
void run_account_worker(AccountWorker& worker);

// Puts a signed-in (or no) user into the shared state.
void publish_signed_in_user(const AccountWorker& worker, std::optional<User> user, bool persisted);
void publish_signed_out(const AccountWorker& worker);
void publish_installed_scene_ids(const AccountWorker& worker, std::vector<std::string> ids);
void publish_theme_library(const AccountWorker& worker, std::vector<LibraryItem> items);
void publish_scene_library(const AccountWorker& worker, std::vector<LibraryItem> items,
                           std::vector<std::string> installed);
// Adds the pair to `installed_theme_ids` unless an equal pair is there.
void add_installed_theme_version(const AccountWorker& worker, std::string_view pack_id, std::string_view version_id);
void set_persisted(const AccountWorker& worker, bool persisted);

// The account file check of a tick: adopts a generation another copy wrote.
void check_account_file(AccountWorker& worker);
// Makes sure the access token stays usable for 20 s more.
std::optional<AccountCode> refresh_access_token(AccountWorker& worker);
// Gives the account up after the service refused its refresh token.
std::optional<AccountCode> forget_account(AccountWorker& worker, std::uint64_t generation);
// A device authorization answer that reads as `Device` and passes its
// rules: the two codes within 4096 and 32 bytes and a lifetime of 1 to
// 1800 s. The origin of its address is checked where it is shown.
std::optional<Device> read_device_answer(const nlohmann::json& body);
// The poll interval of an answer: 5 s when it names none, else taken into
// 1 to 1800 s.
std::uint64_t device_poll_interval(const Device& device);

// The items of a library answer for the product: `schemaVersion` 1, the
// product's name, at most 200 items each passing the item rules (theme
// swatches "#" and six hexadecimal digits); none when any rule fails.
std::optional<std::vector<LibraryItem>> read_library_document(const nlohmann::json& body, std::string_view product,
                                                              bool themes);

// The SignIn command's work: asks for a device code and shows it.
std::optional<AccountCode> start_device_sign_in(AccountWorker& worker);
// One pass over the pending sign-in.
void poll_device_sign_in(AccountWorker& worker);
// Drops a waiting sign-in; tokens issued for it are revoked.
void drop_pending_sign_in(AccountWorker& worker);
// Tells the service to give a refresh token up, once; whether it agreed.
bool revoke_refresh_token(AccountWorker& worker, std::string_view token);

// The library lists of the signed-in account.
std::optional<AccountCode> refresh_theme_library(AccountWorker& worker);
std::optional<AccountCode> refresh_scene_library(AccountWorker& worker);
// Downloads a version of a pack into the local store.
std::optional<AccountCode> install_theme_pack(AccountWorker& worker, std::string_view pack_id,
                                              std::string_view version_id);
std::optional<AccountCode> install_scene_pack(AccountWorker& worker, std::string_view pack_id,
                                              std::string_view version_id);
// A pack version header's number: an optional "+", then decimal digits
// only, within 64 bits.
std::optional<std::uint64_t> parse_pack_version(std::string_view text);
// What a push sends besides the user: the revision its copy was based on.
struct SettingsPush {
    std::uint64_t revision = 0;
    const nlohmann::json* document = nullptr;
};
// Pulls (no push) or pushes the account's settings document.
std::optional<AccountCode> run_settings_sync(AccountWorker& worker, std::string_view user_id,
                                             std::optional<SettingsPush> push);
// Brings the installed and applied library themes up to date.
void refresh_library_themes(AccountWorker& worker);
// The same after the person picked a built-in theme (the theme upkeep's
// reload): a library theme that this clears is no reset, since the pick
// paints and not the system look; a reset left by an earlier clear ends
// too. Without it no built-in theme could be chosen again until a restart.
void reload_after_builtin_pick(AccountWorker& worker);
// Stores a loaded library theme with its two palettes as the applied one.
void publish_applied_theme(const AccountWorker& worker, const ThemeVersion& theme, ThemePack pack, WidgetTheme light,
                           WidgetTheme dark);

// Runs one command; the code to store, "cancelled", or none.
std::optional<AccountCode> handle_account_command(AccountWorker& worker, const AccountCommand& command);

// The installed scene pack ids, sorted by bytes; empty when the folder
// cannot be listed.
std::vector<std::string> installed_scene_packs(std::string_view product);
// Deletes "<pack id>.json" of the product's scene folder; a missing file
// counts as removed, an id that is no library id is refused.
std::expected<void, Error> remove_scene_pack(std::string_view product, std::string_view pack_id);

}  // namespace kestrune_ui_kit::account
