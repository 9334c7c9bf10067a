#pragma once

#include <optional>
#include <string>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_triggers/trigger_state.hpp"
#include "vorlinth_triggers/webhook_secret.hpp"

// Webhook secrets between the rules and the credential store.
namespace vorlinth_triggers {

// The credential store of `state`, the operating system's unless a test set
// another.
vorlinth_secrets::SecretStore& trigger_secret_store(TriggerState& state);

// Why a secret could not go to the credential store, and what became of it.
struct WebhookSecretFailure {
    std::string reason;  // the store's own words
    // Typed in this run and kept in memory only: gone after a restart. Else
    // it came from "triggers.json" and stays there as it was.
    bool lost_at_restart = false;
};

// Before "triggers.json" is written: every rule whose address holds a
// secret written out gets it into the credential store under a new entry,
// and keeps the masked address and the entry's name. When the store cannot
// take a secret, one that came from the file as it was read stays as it was
// (nothing is lost, nothing new is written out), and one typed in this run
// is kept in memory for the run only; the answer then says which.
std::optional<WebhookSecretFailure> move_webhook_secrets_to_store(TriggerState& state);

// After "triggers.json" was written: the entries that no rule names any
// more are deleted (not before, so that a failed save leaves the file's
// entries in place), those the file named when it was read and every one
// made in this run. An entry another data folder's rules may name is never
// looked for: the store is not searched.
void forget_unnamed_webhook_secrets(TriggerState& state);

// The secret of a rule's entry known in this run, if any (kept from the
// move above, or read before).
const WebhookSecret* known_webhook_secret(const TriggerState& state, const vorlinth_domain::Uuid& id);

// Called once after loading: what the file held, to tell secrets read from
// it from secrets typed since, and the entries it names. When the file or
// its backup (`backup_in_clear`) still holds a secret written out, as a
// version from before the credential store kept them wrote it,
// `move_secrets_now` asks the program for a save at once, which moves them
// and writes the backup over too.
void remember_loaded_webhooks(TriggerState& state, bool backup_in_clear = false);

// The whole address of `rule` for its editor to show while it is edited:
// its masks filled from the secret of its entry (known in this run, else
// read from the store); none when a mask's secret cannot be had.
std::optional<std::string> webhook_address_to_edit(TriggerState& state, const Trigger& rule);

// The webhook address edited in the editor becomes the rule's, its masks
// standing for what the rule held there (`edited_webhook_address`), cut to
// the bound; the draft is gone. Nothing when there is none, its rule was
// deleted, or the text is what the field showed when it took the focus. The
// page's next save stores the secret typed, once.
void commit_webhook_draft(TriggerState& state);

}  // namespace vorlinth_triggers
