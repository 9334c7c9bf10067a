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

std::optional<WebhookSecretFailure> move_webhook_secrets_to_store(TriggerState& state) {
    std::optional<WebhookSecretFailure> failure;
    for (Trigger& rule : state.store.triggers) {
        Actions& actions = rule.actions;
        auto written = webhook_secret_in(actions.webhook);
        if (!written) {
            // No credentials at all any more: the rule names no entry.
            if (!webhook_address_masked(actions.webhook)) actions.webhook_secret.reset();
            continue;
        }
        WebhookSecret secret = std::move(*written);
        // A part still masked keeps what the rule's entry holds for it.
        if (webhook_address_masked(actions.webhook) && actions.webhook_secret) {
            if (const WebhookSecret* kept = entry_secret(state, *actions.webhook_secret)) {
                if (const auto full = unmasked_webhook_address(actions.webhook, *kept))
                    secret = webhook_secret_in(*full).value_or(secret);
            }
        }
        // A new entry every time: a copy of the rule may still name the old.
        const vorlinth_domain::Uuid id = vorlinth_domain::Uuid::new_v4();
        auto stored =
            trigger_secret_store(state).write_secret(vorlinth_secrets::trigger_webhook_account(id),
                                                     encode_webhook_secret(secret));
        if (!stored) {
            const auto as_read = state.webhooks_as_read.find(rule.id);
            const bool from_file = as_read != state.webhooks_as_read.end() && as_read->second == actions.webhook;
            failure = WebhookSecretFailure{.reason = stored.error().message(), .lost_at_restart = !from_file};
            if (from_file) continue;
        }
        state.webhook_secrets.insert_or_assign(id, std::move(secret));
        // Known from now on, so that it goes once no rule names it, even
        // when a later save replaces it before this one's outcome is in.
        state.named_webhook_secrets.insert(id);
        actions.webhook = masked_webhook_address(actions.webhook);
        actions.webhook_secret = id;
        state.webhooks_as_read.erase(rule.id);
    }
    return failure;
}

void forget_unnamed_webhook_secrets(TriggerState& state) {
    std::set<vorlinth_domain::Uuid> named = named_entries(state.store);
    for (const vorlinth_domain::Uuid& id : state.named_webhook_secrets) {
        if (named.contains(id)) continue;
        // A missing entry counts as deleted; one the store would not delete
        // is tried again after the next save.
        if (!trigger_secret_store(state).delete_secret(vorlinth_secrets::trigger_webhook_account(id))) named.insert(id);
        state.webhook_secrets.erase(id);
    }
    state.named_webhook_secrets = std::move(named);
}

const WebhookSecret* known_webhook_secret(const TriggerState& state, const vorlinth_domain::Uuid& id) {
    const auto found = state.webhook_secrets.find(id);
    return found == state.webhook_secrets.end() ? nullptr : &found->second;
}

}  // namespace vorlinth_triggers
