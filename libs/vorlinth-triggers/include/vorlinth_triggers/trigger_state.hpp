#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "vorlinth_domain/guarded_open.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_triggers/action_runners.hpp"
#include "vorlinth_triggers/completions.hpp"
#include "vorlinth_triggers/evaluation.hpp"
#include "vorlinth_triggers/history.hpp"
#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/trigger_clock.hpp"
#include "vorlinth_triggers/trigger_import.hpp"
#include "vorlinth_triggers/webhook_secret.hpp"
#include "vorlinth_triggers/webhook_secret_job.hpp"

namespace vorlinth_secrets {
class SecretStore;
}

namespace vorlinth_triggers {

// Where the rules and the history live; none keeps them in memory only.
// Where the scripts' private copies are made; none: no script runs.
struct TriggerFiles {
    std::optional<std::filesystem::path> rules;
    std::optional<std::filesystem::path> history;
    std::optional<ScriptRunsPlace> script_runs;
};

// "triggers.json", "trigger-history.json" and "trigger-runs" of the
// process's data folder.
TriggerFiles shared_trigger_files();

// One row of the recent runs: this program run's only, never saved, so that
// a row holding an event's detail (which the history never keeps) is not
// shown again without it after a restart; the kept runs are the full
// history's.
struct RecentRun {
    std::string time;  // local "%H:%M:%S"
    std::string name;
    std::string summary;  // may hold the event's detail
    bool ok = true;
};

// A rule's newest run, for the rule table.
struct LastRun {
    std::string label;
    bool ok = true;
    friend bool operator==(const LastRun&, const LastRun&) = default;
};

inline constexpr std::size_t kRecentRunLimit = 50;
// A change of the history is saved once it is this many whole seconds old.
inline constexpr std::uint64_t kHistorySaveDelaySecs = 3;

// What one run leaves in the recent runs and the history.
struct TriggerRun {
    vorlinth_domain::Uuid rule_id;
    std::string rule_name;
    std::string recent_summary;
    // Never the event's detail; in the language of the moment, as it stays.
    std::string history_summary;
    std::string terminal;
    std::optional<vorlinth_domain::Uuid> host;
    bool ok = true;
};

// The triggers' state for the program run, owned by the GUI thread.
struct TriggerState {
    TriggerFiles files;
    Store store;
    bool loaded = false;
    EngineMemory memory;
    History history;
    std::deque<RecentRun> recent_runs;  // newest first
    std::map<vorlinth_domain::Uuid, LastRun> last_runs;
    // The first unsaved change of the history; none when all is saved.
    std::optional<Instant> history_dirty_since;
    // The last failed save of a trigger file, for the triggers page.
    std::optional<std::string> store_error;
    // Where a save of this run moved an unreadable "triggers.json" aside:
    // the page keeps saying so through the saves after it, which would
    // otherwise clear the line before the person read where the file went.
    std::optional<std::filesystem::path> rules_set_aside;
    // "triggers.json" was damaged or missing and its backup stood in, to be
    // told to the person (the program's notice empties it once closed).
    std::optional<vorlinth_storage::BackupRecovery> restored_rules;
    // Why "triggers.json" was not trusted (`LoadedTriggerRules::untrusted`):
    // its rules came switched off and unapproved, which the triggers page
    // says for the rest of the run.
    std::optional<vorlinth_domain::TrustProblem> untrusted_rules;
    // The rule the triggers page's editor shows; none shows the usage help.
    std::optional<vorlinth_domain::Uuid> selected_rule;
    // The rule table brings the selected row into view in its next frame:
    // a rule just added or copied may lie below the rows on screen.
    bool reveal_selected_rule = false;
    // The import preview waiting for the user; while present it takes the
    // rule table's place.
    std::optional<std::vector<TriggerImportRow>> pending_import;
    // The page's left pane shows the saved history instead of the rules.
    bool full_history_open = false;
    // The full history's search, rule filter and failures-only switch, kept
    // for the program run.
    std::string history_query;
    std::optional<vorlinth_domain::Uuid> history_rule_filter;
    bool history_failures_only = false;
    // Until when a second press of "모든 기록 지우기" clears everything.
    std::optional<Instant> clear_history_armed_until;
    // The OS family last reported to the rules, per connected session.
    std::map<vorlinth_domain::Uuid, std::string> reported_host_os;
    CompletionChannel<ScriptCompletion> script_completions;
    CompletionChannel<WebhookCompletion> webhook_completions;
    // The scripts and webhooks under way, their limits and the scripts'
    // remembered digests.
    ActionRunners runners;
    // Where the webhooks' secrets live: the operating system's credential
    // store unless a test sets another.
    std::shared_ptr<vorlinth_secrets::SecretStore> secrets;
    // The secrets known in this run, by their entry.
    std::map<vorlinth_domain::Uuid, WebhookSecret> webhook_secrets;
    // The addresses with a secret written out as "triggers.json" held them,
    // by rule, and the entries the rules named when the file was read or
    // were given since: each one goes once no rule names it.
    std::map<vorlinth_domain::Uuid, std::string> webhooks_as_read;
    std::set<vorlinth_domain::Uuid> named_webhook_secrets;
    // The file or its backup held a secret written out: the program saves at
    // once (`move_secrets_now`), and that save writes the backup over too.
    bool move_secrets_now = false;
    bool backup_secrets_in_clear = false;
    // A secret "triggers.json" held went to the store since the last save:
    // the next one writes the backup over too.
    bool secrets_left_file = false;
    // The rules whose secret, as "triggers.json" held it, is on its way to
    // the store (their address then), not taken again meanwhile.
    std::map<vorlinth_domain::Uuid, std::string> secrets_under_way;
    // The store's last refusal of a secret, told on the page's line until a
    // job that stores every secret it carries.
    std::optional<WebhookSecretFailure> webhook_secret_failure;
    // The credential store asked off the window's thread
    // (`ask_store_off_thread`): since when the job under way has waited, the
    // asks made meanwhile, which go together once it is done, and where the
    // outcomes come back.
    std::optional<std::chrono::steady_clock::time_point> secret_job_since;
    WebhookSecretJob secret_job_next;
    CompletionChannel<WebhookSecretJobDone> secret_jobs_done;
    // The window said that the job under way waits for the store.
    bool secret_wait_told = false;
    // The webhook address being typed in the editor, as typed: the field
    // shows it unmasked while it has the focus, and the rule gets it only
    // once the field is left (`commit_webhook_draft`), so that its secret is
    // stored once, not at every key.
    std::optional<WebhookDraft> webhook_draft;
    // Where a save of the history goes. Unset, it is written on the calling
    // thread; the program hands it to a writer thread of its own, which tells
    // a failed write back through `history_write_failed`.
    std::function<void(const History&, const std::optional<std::filesystem::path>&)> write_history;
};

bool any_rule_enabled(const Store& store);

// The first call loads the rules and the history (and the rules' read error
// into `store_error`); later calls do nothing.
void ensure_triggers_loaded(TriggerState& state, const TriggerClock& clock);

// Each rule's newest entry of the loaded history.
void rebuild_last_runs(TriggerState& state, const TriggerClock& clock);

// Records one run in the recent runs, the last runs and the history; the
// history is then saved within the next frames after 3 seconds.
void record_trigger_run(TriggerState& state, TriggerRun run, const TriggerClock& clock);

// Every frame: saves the history once its first unsaved change is 3 seconds
// old. A failed save keeps the change unsaved and tries again 3 seconds
// later; its text goes to `store_error`.
void flush_trigger_history_when_due(TriggerState& state, const TriggerClock& clock);

// At shutdown: saves what is unsaved.
void flush_trigger_history(TriggerState& state);

// A save handed to `write_history` failed: its text goes to `store_error`,
// and the history counts as unsaved from `now`, so that it is tried again 3
// seconds later and at shutdown.
void history_write_failed(TriggerState& state, std::string message, Instant now);

// Empties the history, the recent runs and the last runs, and saves at once.
void clear_trigger_history(TriggerState& state, const TriggerClock& clock);

}  // namespace vorlinth_triggers
