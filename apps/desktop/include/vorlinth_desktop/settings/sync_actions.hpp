#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vorlinth_desktop/app/app_state.hpp"
#include "vorlinth_desktop/settings/sync_job.hpp"
#include "vorlinth_exchange/sync_error.hpp"
#include "vorlinth_exchange/sync_state.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_sessions/sync_target.hpp"

// What the sync page's buttons carry out: the status check, push and pull
// as one job at a time off the GUI thread (`sync_job`), their answers taken
// in by the frame, the reset of the sync state and the remembered
// passphrase.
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

// The target the rows name now, as a status or a question is bound to it.
SyncTargetKey sync_target_key(const SyncSettingsState& sync);

// How the page names a remote a sync state is bound to: a file path as it
// is; an SFTP remote ("sftp:<host id>:<path>") by the host's name and the
// path, "(삭제된 호스트)" for a host no longer in `hosts`.
std::string sync_remote_label(std::string_view recorded, std::span<const vorlinth_domain::Host> hosts);
// An engine error in the current language, a state bound to another remote
// naming that remote by `sync_remote_label`.
std::string sync_error_text(const vorlinth_exchange::SyncError& error, std::span<const vorlinth_domain::Host> hosts);

// Starts the job for the target the rows name now, with a copy of the typed
// passphrase; nothing while one runs or while no target is configured. A
// refused start is said on the status line and the page.
void start_sync_job(DesktopApp& app, SyncJobRequest request, std::shared_ptr<vorlinth_sessions::GuiContext> gui);
// Takes in the running job's answer, if it came, whether or not the page
// is shown; never waits. True when it took one.
bool poll_sync_job(DesktopApp& app);
// An answer taken in: a refusal that can be overridden becomes the page's
// question (a push remembers what was confirmed so far); another failure
// is said, and a question already open stays; a success closes the
// question, shows the status (when the rows still name the job's target),
// remembers the passphrase, reads the data again after a pull and says
// what was done.
void finish_sync_job(DesktopApp& app, SyncRunningJob& job, SyncJobResult result);

// Stores `passphrase` for the data folder when the switch is on; a store
// failure goes to the status line.
void remember_sync_passphrase(const SyncSettingsState& sync, const SyncActionServices& services,
                              std::string_view passphrase, SyncStatusLine line);
// Looks the remembered passphrase up once per `passphrase_loaded` cycle, and
// only into an empty field; a failing store is passed over in silence.
void load_sync_passphrase(SyncSettingsState& sync, const SyncActionServices& services);
// The switch was turned off: the remembered entry goes (failures dropped);
// the typed passphrase stays.
void forget_sync_passphrase(const SyncActionServices& services);
// Removes the data file's sync state (under both names the programs used).
// Neither the remote nor the credential store is touched.
void reset_sync_state(SyncSettingsState& sync, const std::filesystem::path& data_file, SyncStatusLine line);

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
