#include "vorlinth_desktop/settings/sync_actions.hpp"

#include <system_error>

#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_exchange/sync_file.hpp"
#include "vorlinth_exchange/sync_sftp.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"

namespace vorlinth_desktop {
namespace {

namespace ex = vorlinth_exchange;
namespace targets = vorlinth_sessions::sync_targets;

std::string sync_action_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

ex::SyncResult<ex::SyncState> sync_target_push(const vorlinth_sessions::SyncTarget& target,
                                               std::string_view passphrase, bool force) {
    if (const auto* file = std::get_if<targets::File>(&target))
        return ex::push_sync_file(vorlinth_sessions::file_sync_context(*file), passphrase, force);
    return ex::push_sync_sftp(vorlinth_sessions::sftp_sync_context(std::get<targets::Sftp>(target)), passphrase,
                              force);
}

ex::SyncResult<ex::SyncState> sync_target_pull(const vorlinth_sessions::SyncTarget& target,
                                               std::string_view passphrase, bool force) {
    if (const auto* file = std::get_if<targets::File>(&target))
        return ex::pull_sync_file(vorlinth_sessions::file_sync_context(*file), passphrase, force);
    return ex::pull_sync_sftp(vorlinth_sessions::sftp_sync_context(std::get<targets::Sftp>(target)), passphrase,
                              force);
}

// The conflicts that ask instead of failing, per direction.
bool sync_push_asks(const ex::SyncError& error) {
    return error.kind() == ex::SyncError::Kind::RemoteConflict;
}
bool sync_pull_asks(const ex::SyncError& error) {
    return error.kind() == ex::SyncError::Kind::LocalConflict ||
           error.kind() == ex::SyncError::Kind::InitialPullRequiresConfirmation;
}

// One exchange: the passphrase copied into a buffer that is wiped whatever
// happens, the engine's answer turned into the question, the error line or
// the refreshed status.
template <class Run, class Asks>
bool run_sync_exchange(SyncSettingsState& sync, const vorlinth_sessions::SyncTarget& target,
                       const SyncActionServices& services, SyncStatusLine line, bool force, Run run, Asks asks,
                       SyncConfirm question) {
    std::optional<ex::SyncResult<ex::SyncState>> result;
    {
        const vorlinth_secrets::SecretBuffer passphrase(sync.passphrase);
        result.emplace(run(target, passphrase.view(), force));
    }
    if (!*result) {
        if (asks(result->error())) {
            sync.confirm = question;
        } else {
            line.set(vorlinth_i18n::user_error_text(result->error()), true);
        }
        return false;
    }
    sync.confirm.reset();
    auto status = sync_target_status(target);
    sync.status = status ? std::optional(*status) : std::nullopt;
    remember_sync_passphrase(sync, services, line);
    return true;
}

}  // namespace

ex::SyncResult<ex::SyncStatus> sync_target_status(const vorlinth_sessions::SyncTarget& target) {
    if (const auto* file = std::get_if<targets::File>(&target))
        return ex::sync_file_status(vorlinth_sessions::file_sync_context(*file));
    return ex::sftp_sync_status(vorlinth_sessions::sftp_sync_context(std::get<targets::Sftp>(target)));
}

bool run_sync_push_action(SyncSettingsState& sync, const vorlinth_sessions::SyncTarget& target,
                          const SyncActionServices& services, SyncStatusLine line, bool force) {
    if (!run_sync_exchange(sync, target, services, line, force, sync_target_push, sync_push_asks,
                           SyncConfirm::OverwriteRemote))
        return false;
    line.set(sync_action_text("동기화: 올리기 완료."), false);
    return true;
}

bool run_sync_pull_action(SyncSettingsState& sync, const vorlinth_sessions::SyncTarget& target,
                          const SyncActionServices& services, SyncStatusLine line, bool force) {
    return run_sync_exchange(sync, target, services, line, force, sync_target_pull, sync_pull_asks,
                             SyncConfirm::ReplaceLocal);
}

void remember_sync_passphrase(const SyncSettingsState& sync, const SyncActionServices& services,
                              SyncStatusLine line) {
    if (!sync.remember_passphrase || sync.passphrase.empty() || !services.data_folder || !services.secrets) return;
    const auto stored = services.secrets->write_secret(vorlinth_secrets::sync_passphrase_account(*services.data_folder),
                                                       sync.passphrase);
    if (!stored) line.set(vorlinth_i18n::user_error_text(stored.error()), true);
}

void load_sync_passphrase(SyncSettingsState& sync, const SyncActionServices& services) {
    if (sync.passphrase_loaded) return;
    sync.passphrase_loaded = true;
    if (!sync.remember_passphrase || !sync.passphrase.empty() || !services.data_folder || !services.secrets) return;
    auto found = services.secrets->read_secret(vorlinth_secrets::sync_passphrase_account(*services.data_folder));
    if (found && *found) sync.passphrase.assign((*found)->view());
}

void forget_sync_passphrase(const SyncActionServices& services) {
    if (!services.data_folder || !services.secrets) return;
    (void)services.secrets->delete_secret(vorlinth_secrets::sync_passphrase_account(*services.data_folder));
}

void reset_sync_state(SyncSettingsState& sync, const std::filesystem::path& state_file, SyncStatusLine line) {
    std::error_code error;
    const bool removed = std::filesystem::remove(state_file, error);
    if (error) {
        line.set(vorlinth_i18n::user_error_text(vorlinth_domain::IoError::from_code(error)), true);
        return;
    }
    sync.status.reset();
    if (removed) {
        sync.confirm.reset();
        line.set(sync_action_text("동기화 상태를 초기화했습니다."), false);
    } else {
        line.set(sync_action_text("초기화할 상태가 없습니다."), false);
    }
}

}  // namespace vorlinth_desktop
