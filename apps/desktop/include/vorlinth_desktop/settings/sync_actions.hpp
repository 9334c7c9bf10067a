#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "vorlinth_desktop/app/app_state.hpp"
#include "vorlinth_exchange/sync_error.hpp"
#include "vorlinth_exchange/sync_state.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_sessions/sync_target.hpp"

// What the sync page's buttons carry out, synchronously in the frame of the
// click: the status check, push and pull against the built target, the
// reset of the sync state and the remembered passphrase. For an SFTP target
// the calling thread waits while the engine works on the SSH runtime.
namespace vorlinth_desktop {

class DesktopApp;

// The app's status line, which each write replaces.
struct SyncStatusLine {
    std::optional<std::string>& message;
    bool& is_error;
    void set(std::string text, bool error) {
        message = std::move(text);
        is_error = error;
    }
};

// What the page's actions need besides the state: the data folder (none
// while no data file is open) and the credential store.
struct SyncActionServices {
    std::optional<std::filesystem::path> data_folder;
    vorlinth_secrets::SecretStore* secrets = nullptr;
};

// The folder whose remembered sync passphrase the page stores and the
// start-up check reads (`sync_passphrase_account`); none without a data file.
std::optional<std::filesystem::path> sync_passphrase_folder(
    const std::optional<vorlinth_vault_service::VaultService>& store);

vorlinth_exchange::SyncResult<vorlinth_exchange::SyncStatus> sync_target_status(
    const vorlinth_sessions::SyncTarget& target);

// The push: a conflict with the remote opens the overwrite question instead
// of an error; a success refreshes the status, remembers the passphrase when
// asked to and says so. True when the push went through.
bool run_sync_push_action(SyncSettingsState& sync, const vorlinth_sessions::SyncTarget& target,
                          const SyncActionServices& services, SyncStatusLine line, bool force);
// The pull: local changes (or a first pull over local data) open the replace
// question. A success leaves the message to the caller, which reloads the
// data first.
bool run_sync_pull_action(SyncSettingsState& sync, const vorlinth_sessions::SyncTarget& target,
                          const SyncActionServices& services, SyncStatusLine line, bool force);
// Stores the passphrase for the data folder when the switch is on and there
// is a passphrase; a store failure goes to the status line.
void remember_sync_passphrase(const SyncSettingsState& sync, const SyncActionServices& services,
                              SyncStatusLine line);
// Looks the remembered passphrase up once per `passphrase_loaded` cycle, and
// only into an empty field; a failing store is passed over in silence.
void load_sync_passphrase(SyncSettingsState& sync, const SyncActionServices& services);
// The switch was turned off: the remembered entry goes (failures dropped);
// the typed passphrase stays.
void forget_sync_passphrase(const SyncActionServices& services);
// Removes `state_file`, the one the engine keeps for this data file. Neither
// the remote nor the credential store is touched.
void reset_sync_state(SyncSettingsState& sync, const std::filesystem::path& state_file, SyncStatusLine line);

// The start-up look at the sync file: once per run of the program, and only
// when the user asked for it, the remembered passphrase is there and the
// target is a file. Only a remote that changed while this data file did not
// is pulled; it never pushes, forces or asks. It runs on the GUI thread, so
// the frame that runs it waits for the status and, when it pulls, for the
// key derivation and the save.
//
// True when remote data was pulled into the data file. A missing or
// unreadable passphrase, a blank remote path and a status that cannot be
// read end the check without a word; both sides changed is said on `line`
// as information; a failed pull is said on `line` as an error.
bool check_remote_sync(const SyncSettingsState& settings,
                       const std::optional<vorlinth_vault_service::VaultService>& store,
                       vorlinth_secrets::SecretStore* secrets, SyncStatusLine line);

// The check with the app's settings, data file and credential store; after a
// pull the views are read again and the status line says so.
void poll_auto_sync(DesktopApp& app);

// The end of start-up: the check runs now, unless the app starts behind its
// lock screen, where it waits for the first unlocked frame.
void start_auto_sync(DesktopApp& app);

}  // namespace vorlinth_desktop
