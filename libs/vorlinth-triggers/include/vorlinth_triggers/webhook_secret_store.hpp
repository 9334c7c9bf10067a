#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_triggers/trigger_state.hpp"
#include "vorlinth_triggers/webhook_secret.hpp"
#include "vorlinth_triggers/webhook_secret_job.hpp"

// Webhook secrets between the rules and the credential store.
namespace vorlinth_triggers {

// The credential store of `state`, the operating system's unless a test set
// another.
vorlinth_secrets::SecretStore& trigger_secret_store(TriggerState& state);

// Before "triggers.json" is written: every rule whose address holds a
// secret written out gets it into the credential store under a new entry,
// and keeps the masked address and the entry's name. When the store cannot
// take a secret, one that came from the file as it was read stays as it was
// (nothing is lost, nothing new is written out), and one typed in this run
// is kept in memory for the run only; the answer then says which. Asks the
// store on the calling thread.
std::optional<WebhookSecretFailure> move_webhook_secrets_to_store(TriggerState& state);

// After "triggers.json" was written: the entries that no rule names any
// more are deleted (not before, so that a failed save leaves the file's
// entries in place), those the file named when it was read and every one
// made in this run. An entry another data folder's rules may name is never
// looked for: the store is not searched. Asks the store on the calling
// thread.
void forget_unnamed_webhook_secrets(TriggerState& state);

// The two above in steps, for a caller that asks the store elsewhere. The
// secrets written out in the rules, for new entries: one typed in this run
// leaves its rule at once (the address masked, naming its new entry, the
// secret known in this run), one that the file held stays written out until
// the store has it. A rule whose secret is on its way already is passed
// over.
WebhookSecretJob take_webhook_secret_writes(TriggerState& state);
// The entries no rule names any more (the rules as written last), for
// deletion; known in this run no longer.
std::vector<vorlinth_domain::Uuid> take_unnamed_webhook_secrets(TriggerState& state);
// What a job's outcome makes of the rules: a secret the file held that the
// store now has leaves its rule (unless the rule changed meanwhile), an
// entry not deleted is tried again after the next save.
struct WebhookSecretOutcome {
    // The job carried secrets to store (else only entries to delete).
    bool wrote = false;
    // The last secret the store did not take.
    std::optional<WebhookSecretFailure> failure;
    // A secret the file held left its rule: the rules want saving, and the
    // backup written over too (`TriggerState::secrets_left_file`).
    bool left_the_file = false;
};
WebhookSecretOutcome apply_webhook_secret_job(TriggerState& state, WebhookSecretJobDone done);

// The store asked off the window's thread, for a store that may wait on a
// person (a keyring to make or unlock, a prompt nobody answers): the job
// goes to a thread of its own, or, while one runs, waits with every other
// ask made meanwhile until that one's outcome is taken in. Nothing for an
// empty job.
void ask_store_off_thread(TriggerState& state, WebhookSecretJob job);
// The outcomes of the jobs ended since the last call, each applied to the
// rules, and the asks that waited started.
std::vector<WebhookSecretOutcome> take_in_webhook_secret_jobs(TriggerState& state);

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
