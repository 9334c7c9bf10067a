#include "vorlinth_desktop/settings/sync_actions.hpp"

#include <memory>
#include <system_error>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/sync_file.hpp"
#include "vorlinth_exchange/sync_sftp.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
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

std::optional<std::filesystem::path> sync_passphrase_folder(
    const std::optional<vorlinth_vault_service::VaultService>& store) {
    if (!store) return std::nullopt;
    const std::filesystem::path folder = store->vault_path().parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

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

bool check_remote_sync(const SyncSettingsState& settings,
                       const std::optional<vorlinth_vault_service::VaultService>& store,
                       vorlinth_secrets::SecretStore* secrets, SyncStatusLine line) {
    if (!settings.auto_check || settings.use_sftp || !settings.remember_passphrase || !store || !secrets)
        return false;
    const auto folder = sync_passphrase_folder(store);
    if (!folder) return false;
    auto stored = secrets->read_secret(vorlinth_secrets::sync_passphrase_account(*folder));
    if (!stored || !*stored) return false;
    const vorlinth_secrets::SecretBuffer passphrase = std::move(**stored);

    const std::string_view remote = vorlinth_domain::trim_ws(settings.file_path);
    if (remote.empty()) return false;
    const auto context = vorlinth_exchange::sync_context(*store, std::filesystem::path(std::string(remote)));
    const auto status = vorlinth_exchange::sync_file_status(context);
    if (!status || !status->remote_changed) return false;
    if (status->local_changed) {
        line.set(vorlinth_i18n::translate_current(
                     "동기화: 원격에 새 변경이 있습니다. 설정 › 동기화에서 내려받으세요."),
                 false);
        return false;
    }
    const auto pulled = vorlinth_exchange::pull_sync_file(context, passphrase.view(), false);
    if (pulled) return true;
    line.set(vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "자동 동기화 실패: {0}",
                                          vorlinth_i18n::user_error_chain_text(pulled.error())),
             true);
    return false;
}

void poll_auto_sync(DesktopApp& app) {
    const SyncSettingsState& settings = app.sync;
    // The credential store is only opened when the check would read it.
    if (!settings.auto_check || settings.use_sftp || !settings.remember_passphrase || !app.store) return;
    auto& registry = app.session_registry;
    if (!registry.secrets) registry.secrets = std::make_shared<vorlinth_secrets::OsSecretStore>();
    if (!check_remote_sync(settings, app.store, registry.secrets.get(),
                           SyncStatusLine{app.status_message, app.status_is_error}))
        return;
    app.refresh_vault_view();
    app.set_status(vorlinth_i18n::translate_current("동기화: 원격 변경을 내려받았습니다."), false);
}

void start_auto_sync(DesktopApp& app) {
    if (app.locked) {
        app.app_lock.sync_deferred = true;
        return;
    }
    poll_auto_sync(app);
}

}  // namespace vorlinth_desktop
