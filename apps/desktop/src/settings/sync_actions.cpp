/*
 * Starts sync jobs from the settings state, collects their answers and turns them into page state,
 * questions and status-line text. start_sync_job leaves a record in app.sync.job; poll_sync_job
 * takes it out once an answer has come and hands it to finish_sync_job, which updates the status,
 * the open question, the granted overrides and the outcome. The passphrase helpers share one
 * credential-store account derived from the data file's folder. The automatic check uses no job:
 * it reads the status and pulls directly on the calling thread, for a file target only.
 */
#include "vorlinth_desktop/settings/sync_actions.hpp"

#include <algorithm>
#include <memory>
#include <system_error>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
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

std::string sync_action_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// The question a refusal opens instead of an error, per direction.
// Whether the job carries out the answer to a question: a push or pull
// forced over what the question named.
bool answers_question(const SyncJobRequest& request) {
    // A plain check, and a push or pull without overrides, gives false. finish_sync_job uses this
    // to decide whether a failure also ends the open question.
    return request.force_pull || request.push.remote_changed || request.push.other_passphrase;
}

// Said on the status line (a toast) and, for the target the rows name, on
// the page's own line.
void say_sync_outcome(DesktopApp& app, std::string text, bool error, bool on_page = true) {
    // The page's copy has to be made first, because the next line moves the text away.
    if (on_page) app.sync.outcome = SyncOutcome{.text = text, .is_error = error};
    SyncStatusLine{app.status_message, app.status_is_error}.set(std::move(text), error);
}

// Opens the OS credential store on first use and keeps it in the session registry. The returned
// pointer is borrowed from the registry, and data_folder is empty when no vault is open.
SyncActionServices sync_job_services(DesktopApp& app) {
    auto& registry = app.session_registry;
    if (!registry.secrets) registry.secrets = std::make_shared<vorlinth_secrets::OsSecretStore>();
    return {.data_folder = sync_passphrase_folder(app.store), .secrets = registry.secrets.get()};
}

}  // namespace

// The folder names the credential account, so writing, reading and deleting must all derive it
// here. A bare file name has an empty parent path: "vault.db" gives ".", while "/data/vault.db"
// gives "/data".
std::optional<std::filesystem::path> sync_passphrase_folder(
    const std::optional<vorlinth_vault_service::VaultService>& store) {
    if (!store) return std::nullopt;
    const std::filesystem::path folder = store->vault_path().parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Paths are trimmed so that spaces typed around one do not make a new target: " a/b " and "a/b"
// give equal keys. A file key leaves the host out, so a host picked earlier cannot make two file
// keys differ.
SyncTargetKey sync_target_key(const SyncSettingsState& sync) {
    if (sync.use_sftp)
        return {
            .use_sftp = true, .host = sync.sftp_host, .path = std::string(vorlinth_domain::trim_ws(sync.sftp_path))};
    return {.use_sftp = false, .host = std::nullopt, .path = std::string(vorlinth_domain::trim_ws(sync.file_path))};
}

// A recorded value that does not parse as an SFTP identity is returned as it is. Otherwise the
// host id is looked up in the list given, so a renamed host shows its present name: host "web"
// with path "/s/v" gives "web:/s/v".
std::string sync_remote_label(std::string_view recorded, std::span<const vorlinth_domain::Host> hosts) {
    const auto sftp = ex::parse_sftp_remote_identity(recorded);
    if (!sftp) return std::string(recorded);
    const auto host = std::ranges::find(hosts, sftp->host_id, &vorlinth_domain::Host::id);
    const std::string name = host != hosts.end() ? host->name : sync_action_text("(삭제된 호스트)");
    return name + ":" + sftp->remote_path;
}

std::string sync_error_text(const ex::SyncError& error, std::span<const vorlinth_domain::Host> hosts) {
    // The recorded identity can hold a host id, which means nothing to a reader, so this kind
    // needs the host list for its wording. Other kinds go to the shared error text.
    if (error.kind() == ex::SyncError::Kind::DifferentRemote)
        return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                            "동기화 상태가 다른 원격({0})의 것입니다",
                                            sync_remote_label(error.remote(), hosts));
    return vorlinth_i18n::user_error_text(error);
}

void start_sync_job(DesktopApp& app, SyncJobRequest request, std::shared_ptr<vorlinth_sessions::GuiContext> gui) {
    SyncSettingsState& sync = app.sync;
    // One job at a time: a start while another runs is dropped without a message.
    if (sync.job) return;
    auto built = vorlinth_sessions::build_sync_target({.use_sftp = sync.use_sftp,
                                                       .sftp_host = sync.sftp_host,
                                                       .sftp_path = sync.sftp_path,
                                                       .remote_path = sync.file_path},
                                                      app.store, session_runtime_context(app));
    const vorlinth_sessions::NativeRuntime* runtime = app.native_runtime();
    if (!built || !runtime) {
        // The runtime is gone (the program is stopping): nothing can run.
        say_sync_outcome(
            app,
            built ? std::string("native runtime used after shutdown") : vorlinth_i18n::user_error_text(built.error()),
            true);
        return;
    }
    // A target can come back without an error and still be empty; then no job starts and nothing
    // is said.
    if (!*built) return;
    // The worker gets its own copies of the request and the passphrase, so edits in the rows do
    // not reach a running job.
    auto receiver = spawn_sync_job(*runtime, std::move(**built), request,
                                   vorlinth_secrets::SecretBuffer(sync.passphrase), std::move(gui));
    if (!receiver) {
        say_sync_outcome(app, vorlinth_i18n::user_error_text(receiver.error()), true);
        return;
    }
    // The old outcome goes only once the new job has started; a failed start has put its own
    // message there.
    sync.outcome.reset();
    // The record keeps the target and passphrase as they were at the start. finish_sync_job
    // compares this target with the one the rows name by then, and stores this passphrase, not
    // what has been typed since.
    sync.job =
        std::make_shared<SyncRunningJob>(SyncRunningJob{.receiver = std::move(*receiver),
                                                        .request = request,
                                                        .target = sync_target_key(sync),
                                                        .passphrase = vorlinth_secrets::SecretBuffer(sync.passphrase)});
}

// Returns true only on the call that took an answer; with no job, or no answer yet, it returns
// false and the job stays in place.
bool poll_sync_job(DesktopApp& app) {
    if (!app.sync.job) return false;
    auto result = poll_sync_job_result(*app.sync.job);
    if (!result) return false;
    // The job record goes first, so that what the answer starts (none yet)
    // would find no job running.
    const std::shared_ptr<SyncRunningJob> job = std::move(app.sync.job);
    // The local pointer keeps the record alive through this call, although app.sync.job is already
    // empty.
    finish_sync_job(app, *job, std::move(*result));
    return true;
}

// Relies on the slots the job fills: a check answers in status, a push or pull in exchange, with a
// status beside it after success or a question.
void finish_sync_job(DesktopApp& app, SyncRunningJob& job, SyncJobResult result) {
    SyncSettingsState& sync = app.sync;
    const std::span<const vorlinth_domain::Host> hosts = app.vault_view.hosts;
    // An answer for a target the rows no longer name is said, but shows
    // nothing on the page.
    const bool same_target = job.target == sync_target_key(sync);
    // Ties the results below to their target, so that forget_other_target can drop them once the
    // rows name another.
    if (same_target) sync.shown_target = job.target;
    const auto show_status = [&](const ex::SyncStatus& status) {
        if (same_target) sync.status = status;
    };
    if (job.request.kind == SyncJobKind::Check) {
        // No status at all and a status holding an error are both failures, but only the second
        // has an error to put into words.
        if (!result.status || !*result.status) {
            say_sync_outcome(app,
                             result.status ? sync_error_text(result.status->error(), hosts)
                                           : std::string("background worker stopped"),
                             true, same_target);
            return;
        }
        show_status(**result.status);
        // Only a successful check closes an open question; a failed one has returned above and
        // leaves it.
        if (same_target) sync.confirm.reset();
        return;
    }
    // Both ways a push or pull can end fill this slot: run_sync_job with the real result,
    // poll_sync_job_result with an error for a lost worker.
    const auto& exchange = *result.exchange;
    if (!exchange) {
        const auto question = sync_question_for(job.request.kind, exchange.error());
        if (question && same_target) {
            // A refusal the person can answer becomes a question instead of an error line. A push
            // refused with RemoteConflict sets OverwriteRemote, and confirming that starts a push
            // with remote_changed set.
            sync.confirm = question;
            sync.reveal = true;
            // Keeps the overrides this push already carried, so a second answer adds to the first.
            // A push confirmed over remote changes that then meets PassphraseMismatch is repeated
            // with both overrides set.
            if (job.request.kind == SyncJobKind::Push) sync.granted = job.request.push;
            // The status under the question is the one the job read with it;
            // an older one would say the opposite of the question.
            if (result.status && *result.status)
                show_status(**result.status);
            else
                sync.status.reset();
        } else {
            // A question the job did not answer belonged to an earlier push
            // or pull: this one's failure ends it. A forced answer that
            // failed otherwise keeps it, beside the failure.
            if (same_target && !answers_question(job.request)) {
                sync.confirm.reset();
                sync.granted = {};
            }
            say_sync_outcome(app, sync_error_text(exchange.error(), hosts), true, same_target);
        }
        return;
    }
    // A completed exchange settles what was asked; overrides left here would carry over into a
    // later forced push.
    sync.confirm.reset();
    sync.granted = {};
    if (result.status && *result.status) show_status(**result.status);
    // Reached only after the exchange succeeded, so a passphrase that was refused is not stored.
    remember_sync_passphrase(sync, sync_job_services(app), job.passphrase.view(),
                             {app.status_message, app.status_is_error});
    if (job.request.kind == SyncJobKind::Pull) {
        app.refresh_vault_view();
        say_sync_outcome(app, sync_action_text("동기화: 내려받기 완료."), false, same_target);
    } else {
        say_sync_outcome(app, sync_action_text("동기화: 올리기 완료."), false, same_target);
    }
}

// Does nothing unless the switch is on, the passphrase is not empty and both the folder and the
// store exist. A failed write does not undo the exchange.
void remember_sync_passphrase(const SyncSettingsState& sync, const SyncActionServices& services,
                              std::string_view passphrase, SyncStatusLine line) {
    if (!sync.remember_passphrase || passphrase.empty() || !services.data_folder || !services.secrets) return;
    const auto stored =
        services.secrets->write_secret(vorlinth_secrets::sync_passphrase_account(*services.data_folder), passphrase);
    if (!stored) line.set(vorlinth_i18n::user_error_text(stored.error()), true);
}

void load_sync_passphrase(SyncSettingsState& sync, const SyncActionServices& services) {
    if (sync.passphrase_loaded) return;
    // Set before the other conditions are tested, so the read is tried at most once however often
    // the page is drawn. A failed read is not repeated each frame.
    sync.passphrase_loaded = true;
    // A passphrase already typed is kept and not overwritten by the stored one.
    if (!sync.remember_passphrase || !sync.passphrase.empty() || !services.data_folder || !services.secrets) return;
    auto found = services.secrets->read_secret(vorlinth_secrets::sync_passphrase_account(*services.data_folder));
    if (found && *found) sync.passphrase.assign((*found)->view());
}

void forget_sync_passphrase(const SyncActionServices& services) {
    if (!services.data_folder || !services.secrets) return;
    (void)services.secrets->delete_secret(vorlinth_secrets::sync_passphrase_account(*services.data_folder));
}

// The removal has three results: an error, which returns before the status and overrides are
// touched; true when state was removed; and false when there was none. The last two clear the page
// alike and differ only in the message.
void reset_sync_state(SyncSettingsState& sync, const std::filesystem::path& data_file, SyncStatusLine line) {
    const auto say = [&](std::string text, bool error) {
        sync.outcome = SyncOutcome{.text = text, .is_error = error};
        line.set(std::move(text), error);
    };
    const auto removed = vorlinth_exchange::remove_sync_state(data_file);
    if (!removed) {
        say(vorlinth_i18n::user_error_text(removed.error()), true);
        return;
    }
    sync.status.reset();
    sync.confirm.reset();
    sync.granted = {};
    // The outcome said next belongs to the target named now, and this lets it go when the rows
    // change.
    sync.shown_target = sync_target_key(sync);
    say(sync_action_text(*removed ? "동기화 상태를 초기화했습니다." : "초기화할 상태가 없습니다."), false);
}

// True only when remote changes were pulled, and the caller must then refresh its view. False
// covers the rest: check not wanted, nothing new, changes on both sides, or a failed pull. Only
// the last two write to the status line.
bool check_remote_sync(const SyncSettingsState& settings,
                       const std::optional<vorlinth_vault_service::VaultService>& store,
                       vorlinth_secrets::SecretStore* secrets, SyncStatusLine line) {
    // The passphrase field is not used on this path, only the stored entry, so the remember switch
    // has to be on.
    if (!settings.auto_check || settings.use_sftp || !settings.remember_passphrase || !store || !secrets)
        return false;
    const auto folder = sync_passphrase_folder(store);
    if (!folder) return false;
    auto stored = secrets->read_secret(vorlinth_secrets::sync_passphrase_account(*folder));
    if (!stored || !*stored) return false;
    const vorlinth_secrets::SecretBuffer passphrase = std::move(**stored);

    const std::string_view remote = vorlinth_domain::trim_ws(settings.file_path);
    if (remote.empty()) return false;
    const auto context = vorlinth_exchange::with_sync_state_path(*store, std::filesystem::path(std::string(remote)));
    const auto status = vorlinth_exchange::sync_file_status(context);
    if (!status || !status->remote_changed) return false;
    // With changes on both sides no data moves and the person is pointed to the page. Only a
    // remote change alone goes on to the pull.
    if (status->local_changed) {
        line.set(vorlinth_i18n::translate_current(
                     "동기화: 원격에 새 변경이 있습니다. 설정 › 동기화에서 내려받으세요."),
                 false);
        return false;
    }
    // With force false the pull can still refuse, and that is reported as a failure and not opened
    // as a question.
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
    // While the app is locked nothing is read or pulled; the flag records that the check is still
    // owed.
    if (app.locked) {
        app.app_lock.sync_deferred = true;
        return;
    }
    poll_auto_sync(app);
}

}  // namespace vorlinth_desktop
