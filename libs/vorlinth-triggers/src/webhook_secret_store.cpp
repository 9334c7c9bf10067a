#include "vorlinth_triggers/webhook_secret_store.hpp"

#include <algorithm>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_secrets/accounts.hpp"

namespace vorlinth_triggers {

namespace {

// The secret of an entry: known in this run, else read from the store (and
// then known). None when the store has no such entry or cannot be read.
const WebhookSecret* entry_secret(TriggerState& state, const vorlinth_domain::Uuid& id) {
    if (const auto found = state.webhook_secrets.find(id); found != state.webhook_secrets.end()) return &found->second;
    auto read = trigger_secret_store(state).read_secret(vorlinth_secrets::trigger_webhook_account(id));
    if (!read || !*read) return nullptr;
    auto secret = decode_webhook_secret((*read)->view());
    if (!secret) return nullptr;
    return &state.webhook_secrets.insert_or_assign(id, std::move(*secret)).first->second;
}

std::set<vorlinth_domain::Uuid> named_entries(const Store& store) {
    std::set<vorlinth_domain::Uuid> named;
    for (const Trigger& rule : store.triggers)
        if (rule.actions.webhook_secret) named.insert(*rule.actions.webhook_secret);
    return named;
}

}  // namespace

vorlinth_secrets::SecretStore& trigger_secret_store(TriggerState& state) {
    if (!state.secrets) state.secrets = std::make_shared<vorlinth_secrets::OsSecretStore>();
    return *state.secrets;
}

void remember_loaded_webhooks(TriggerState& state, bool backup_in_clear) {
    state.webhooks_as_read.clear();
    for (const Trigger& rule : state.store.triggers)
        if (webhook_secret_in(rule.actions.webhook)) state.webhooks_as_read[rule.id] = rule.actions.webhook;
    state.named_webhook_secrets = named_entries(state.store);
    state.backup_secrets_in_clear = backup_in_clear;
    state.move_secrets_now = backup_in_clear || !state.webhooks_as_read.empty();
}

std::optional<std::string> webhook_address_to_edit(TriggerState& state, const Trigger& rule) {
    const Actions& actions = rule.actions;
    if (!webhook_address_masked(actions.webhook)) return actions.webhook;
    if (!actions.webhook_secret) return std::nullopt;
    const WebhookSecret* secret = entry_secret(state, *actions.webhook_secret);
    if (!secret) return std::nullopt;
    return unmasked_webhook_address(actions.webhook, *secret);
}

void commit_webhook_draft(TriggerState& state) {
    if (!state.webhook_draft) return;
    const WebhookDraft draft = std::move(*state.webhook_draft);
    state.webhook_draft.reset();
    // Looked at and left as it was: the rule, and its entry, stay.
    if (draft.text == draft.from) return;
    const auto found = std::ranges::find(state.store.triggers, draft.rule, &Trigger::id);
    if (found == state.store.triggers.end()) return;
    std::string& address = found->actions.webhook;
    address = edited_webhook_address(draft.text, address);
    // At most the bound, cut where a character ends.
    vorlinth_domain::cut_utf8_to_bytes(address, limits::kWebhookMaxBytes);
}

WebhookSecretJob take_webhook_secret_writes(TriggerState& state) {
    WebhookSecretJob job;
    for (Trigger& rule : state.store.triggers) {
        Actions& actions = rule.actions;
        auto written = webhook_secret_in(actions.webhook);
        if (!written) {
            // No credentials at all any more: the rule names no entry.
            if (!webhook_address_masked(actions.webhook)) actions.webhook_secret.reset();
            continue;
        }
        if (const auto under_way = state.secrets_under_way.find(rule.id);
            under_way != state.secrets_under_way.end() && under_way->second == actions.webhook)
            continue;
        WebhookSecretWrite write{.rule = rule.id,
                                 .entry = vorlinth_domain::Uuid::new_v4(),
                                 .address = actions.webhook,
                                 .secret = std::move(*written),
                                 .masks_from = std::nullopt,
                                 .from_file = false};
        // A part still masked keeps what the rule's entry holds for it: known
        // in this run, or read from the store with the write.
        if (webhook_address_masked(actions.webhook) && actions.webhook_secret) {
            const auto kept = state.webhook_secrets.find(*actions.webhook_secret);
            if (kept == state.webhook_secrets.end())
                write.masks_from = actions.webhook_secret;
            else if (const auto full = unmasked_webhook_address(actions.webhook, kept->second))
                write.secret = webhook_secret_in(*full).value_or(write.secret);
        }
        const auto as_read = state.webhooks_as_read.find(rule.id);
        write.from_file = as_read != state.webhooks_as_read.end() && as_read->second == actions.webhook;
        if (write.from_file) {
            state.secrets_under_way[rule.id] = actions.webhook;
        } else {
            // A new entry every time: a copy of the rule may still name the
            // old. Known from now on, so that it goes once no rule names it,
            // even when a later save replaces it before this one's outcome is
            // in.
            state.webhook_secrets.insert_or_assign(write.entry, write.secret);
            state.named_webhook_secrets.insert(write.entry);
            actions.webhook = masked_webhook_address(actions.webhook);
            actions.webhook_secret = write.entry;
            state.webhooks_as_read.erase(rule.id);
        }
        job.writes.push_back(std::move(write));
    }
    return job;
}

WebhookSecretOutcome apply_webhook_secret_job(TriggerState& state, WebhookSecretJobDone done) {
    WebhookSecretOutcome outcome{.wrote = !done.writes.empty(), .failure = std::nullopt, .left_the_file = false};
    for (WebhookSecretJobDone::Written& written : done.writes) {
        const WebhookSecretWrite& write = written.write;
        if (write.from_file) state.secrets_under_way.erase(write.rule);
        if (written.refused) {
            outcome.failure =
                WebhookSecretFailure{.reason = std::move(*written.refused), .lost_at_restart = !write.from_file};
            // Typed in this run: its rule names the entry, and it serves the
            // run from memory.
            if (!write.from_file) state.webhook_secrets.insert_or_assign(write.entry, write.secret);
            continue;
        }
        state.webhook_secrets.insert_or_assign(write.entry, write.secret);
        state.named_webhook_secrets.insert(write.entry);
        if (!write.from_file) continue;
        // The rule leaves the secret to the store, unless it was changed or
        // deleted meanwhile: then the entry is named by no rule, and goes.
        const auto rule = std::ranges::find(state.store.triggers, write.rule, &Trigger::id);
        if (rule == state.store.triggers.end() || rule->actions.webhook != write.address) continue;
        rule->actions.webhook = masked_webhook_address(write.address);
        rule->actions.webhook_secret = write.entry;
        state.webhooks_as_read.erase(write.rule);
        outcome.left_the_file = true;
    }
    for (const vorlinth_domain::Uuid& id : done.not_deleted)
        state.named_webhook_secrets.insert(id);
    return outcome;
}

std::optional<WebhookSecretFailure> move_webhook_secrets_to_store(TriggerState& state) {
    WebhookSecretJob job = take_webhook_secret_writes(state);
    if (job.empty()) return std::nullopt;
    return apply_webhook_secret_job(state, run_webhook_secret_job(trigger_secret_store(state), std::move(job))).failure;
}

std::vector<vorlinth_domain::Uuid> take_unnamed_webhook_secrets(TriggerState& state) {
    std::vector<vorlinth_domain::Uuid> unnamed;
    const std::set<vorlinth_domain::Uuid> named = named_entries(state.store);
    for (const vorlinth_domain::Uuid& id : state.named_webhook_secrets) {
        if (named.contains(id)) continue;
        unnamed.push_back(id);
        state.webhook_secrets.erase(id);
    }
    state.named_webhook_secrets = named;
    return unnamed;
}

void forget_unnamed_webhook_secrets(TriggerState& state) {
    WebhookSecretJob job{.writes = {}, .deletes = take_unnamed_webhook_secrets(state)};
    if (job.empty()) return;
    // A missing entry counts as deleted; one the store would not delete is
    // tried again after the next save.
    (void)apply_webhook_secret_job(state, run_webhook_secret_job(trigger_secret_store(state), std::move(job)));
}

const WebhookSecret* known_webhook_secret(const TriggerState& state, const vorlinth_domain::Uuid& id) {
    const auto found = state.webhook_secrets.find(id);
    return found == state.webhook_secrets.end() ? nullptr : &found->second;
}

}  // namespace vorlinth_triggers
