#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_triggers/webhook_secret.hpp"

namespace vorlinth_secrets {
class SecretStore;
}

// What the rules' webhook secrets ask of the credential store, as plain
// data: taken from the rules on the window's thread, carried out on any
// thread (the store may wait on a person for as long as they take: a keyring
// to make or to unlock), and its outcome taken back into the rules on the
// window's thread.
namespace vorlinth_triggers {

// Why a secret could not go to the credential store, and what became of it.
struct WebhookSecretFailure {
    std::string reason;  // the store's own words
    // Typed in this run and kept in memory only: gone after a restart. Else
    // it came from "triggers.json" and stays there as it was.
    bool lost_at_restart = false;
    friend bool operator==(const WebhookSecretFailure&, const WebhookSecretFailure&) = default;
};

// One rule's secret written out in its address, for a new entry.
struct WebhookSecretWrite {
    vorlinth_domain::Uuid rule;
    vorlinth_domain::Uuid entry;
    // The rule's address as it was taken, the secret written out in it.
    std::string address;
    // The parts written out, and what the address's masks stand for where
    // that was known in this run.
    WebhookSecret secret;
    // The entry whose secret the address's masks stand for, where that was
    // not known in this run: read before the write.
    std::optional<vorlinth_domain::Uuid> masks_from;
    // The secret as "triggers.json" held it when read: the rule keeps it
    // written out until the store has it. Else it was typed in this run, and
    // the rule names the new entry already.
    bool from_file = false;
};

struct WebhookSecretJob {
    std::vector<WebhookSecretWrite> writes;
    // Entries no rule names any more.
    std::vector<vorlinth_domain::Uuid> deletes;

    bool empty() const { return writes.empty() && deletes.empty(); }
    // Another job's asks after this one's.
    void append(WebhookSecretJob later);
};

struct WebhookSecretJobDone {
    struct Written {
        // The secret whole, its masks filled where the store had their part.
        WebhookSecretWrite write;
        // The store's words where it did not take the secret.
        std::optional<std::string> refused;
    };
    std::vector<Written> writes;
    std::vector<vorlinth_domain::Uuid> not_deleted;
};

// Carries the job out on the calling thread, the writes first: blocks for
// as long as the store does.
WebhookSecretJobDone run_webhook_secret_job(vorlinth_secrets::SecretStore& store, WebhookSecretJob job);

// The job refused whole, for the reason given (no thread could be started
// to carry it out).
WebhookSecretJobDone refused_webhook_secret_job(WebhookSecretJob job, const std::string& reason);

}  // namespace vorlinth_triggers
