// The credential store's work for the webhook secrets, on the calling thread
// or on a thread of its own.
#include <system_error>
#include <thread>
#include <utility>

#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_triggers/webhook_secret_job.hpp"
#include "vorlinth_triggers/webhook_secret_store.hpp"

namespace vorlinth_triggers {

namespace {

// The secret a write stores: what its masks stand for read from the entry
// they came from, where that was not known when it was taken. An entry that
// cannot be read leaves the masks standing for nothing, as a send would find
// them.
WebhookSecret whole_secret(vorlinth_secrets::SecretStore& store, const WebhookSecretWrite& write) {
    if (!write.masks_from) return write.secret;
    auto read = store.read_secret(vorlinth_secrets::trigger_webhook_account(*write.masks_from));
    if (!read || !*read) return write.secret;
    const auto kept = decode_webhook_secret((*read)->view());
    if (!kept) return write.secret;
    const auto full = unmasked_webhook_address(write.address, *kept);
    if (!full) return write.secret;
    return webhook_secret_in(*full).value_or(write.secret);
}

void start_webhook_secret_job(TriggerState& state, WebhookSecretJob job) {
    trigger_secret_store(state);
    state.secret_job_since = std::chrono::steady_clock::now();
    auto sender = state.secret_jobs_done.sender();
    try {
        std::thread([store = state.secrets, job, sender]() mutable {
            sender.send(run_webhook_secret_job(*store, std::move(job)));
        }).detach();
    } catch (const std::system_error& failed) {
        sender.send(refused_webhook_secret_job(std::move(job), failed.what()));
    }
}

}  // namespace

void WebhookSecretJob::append(WebhookSecretJob later) {
    for (WebhookSecretWrite& write : later.writes)
        writes.push_back(std::move(write));
    for (const vorlinth_domain::Uuid& id : later.deletes)
        deletes.push_back(id);
}

WebhookSecretJobDone run_webhook_secret_job(vorlinth_secrets::SecretStore& store, WebhookSecretJob job) {
    WebhookSecretJobDone done;
    for (WebhookSecretWrite& write : job.writes) {
        write.secret = whole_secret(store, write);
        auto stored = store.write_secret(vorlinth_secrets::trigger_webhook_account(write.entry),
                                         encode_webhook_secret(write.secret));
        done.writes.push_back(
            {.write = std::move(write),
             .refused = stored ? std::nullopt : std::optional<std::string>(stored.error().message())});
    }
    // A missing entry counts as deleted.
    for (const vorlinth_domain::Uuid& id : job.deletes)
        if (!store.delete_secret(vorlinth_secrets::trigger_webhook_account(id))) done.not_deleted.push_back(id);
    return done;
}

WebhookSecretJobDone refused_webhook_secret_job(WebhookSecretJob job, const std::string& reason) {
    WebhookSecretJobDone done;
    for (WebhookSecretWrite& write : job.writes)
        done.writes.push_back({.write = std::move(write), .refused = reason});
    done.not_deleted = std::move(job.deletes);
    return done;
}

void ask_store_off_thread(TriggerState& state, WebhookSecretJob job) {
    if (job.empty()) return;
    if (state.secret_job_since) {
        state.secret_job_next.append(std::move(job));
        return;
    }
    start_webhook_secret_job(state, std::move(job));
}

std::vector<WebhookSecretOutcome> take_in_webhook_secret_jobs(TriggerState& state) {
    std::vector<WebhookSecretOutcome> outcomes;
    for (WebhookSecretJobDone& done : state.secret_jobs_done.take_waiting()) {
        outcomes.push_back(apply_webhook_secret_job(state, std::move(done)));
        state.secret_job_since.reset();
    }
    if (!state.secret_job_since && !state.secret_job_next.empty())
        start_webhook_secret_job(state, std::exchange(state.secret_job_next, {}));
    return outcomes;
}

}  // namespace vorlinth_triggers
