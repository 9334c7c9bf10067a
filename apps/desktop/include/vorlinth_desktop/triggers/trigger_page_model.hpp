#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_desktop/app/latest_writer.hpp"
#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/trigger_state.hpp"
#include "vorlinth_triggers/triggers_error.hpp"
#include "vorlinth_triggers/webhook_secret_store.hpp"

namespace vorlinth_desktop {

// The built-in rules the store lacks, freshly made (new ids, names in the
// current language, off), in built-in order. A rule that keeps a built-in's
// preset counts as that built-in, whatever else was changed in it.
std::vector<vorlinth_triggers::Trigger> missing_built_in_rules(const vorlinth_triggers::Store& store);

// What the page's toolbar may do this frame.
struct TriggerToolbarState {
    std::size_t rules = 0;
    std::size_t enabled = 0;
    std::size_t missing_built_ins = 0;
    bool can_add = false;               // "새 트리거"
    bool can_insert_built_ins = false;  // "기본 규칙 넣기": some missing, and all of them fit
    bool can_export = false;            // "내보내기"
};
TriggerToolbarState trigger_toolbar_state(const vorlinth_triggers::Store& store);

// "기본 규칙 넣기": appends the missing built-in rules at the end and clears
// the selection. The toolbar offers it only when they all fit.
void insert_missing_built_in_rules(vorlinth_triggers::TriggerState& state);

// What one write of "triggers.json" gives.
struct TriggerRulesWritten {
    std::expected<vorlinth_triggers::SavedTriggerRules, vorlinth_triggers::TriggersError> saved;
};
// The rules' writer, which also remembers a masking save still owed: a
// save right after webhook secrets left the file writes twice, so that the
// backup holds the masked file too. A later save that replaces it before it
// ran writes twice in its place, until one such write has succeeded.
class TriggerRulesWriter : public LatestWriter<TriggerRulesWritten> {
public:
    bool masking_owed = false;
    // The first write queued while it was owed.
    std::uint64_t masking_from = 0;
};
// "trigger-history.json" written off the window's thread.
using TriggerHistoryWriter = LatestWriter<std::expected<void, vorlinth_triggers::TriggersError>>;

// Writes "triggers.json" and puts the outcome on the page's error line: none
// after a good save, else the error (or where an unreadable file was set
// aside, or a webhook secret the credential store did not take). With a
// writer the write is handed to it, and `take_in_trigger_rules_writes` puts
// its outcome on the line later; the credential store is then asked off the
// window's thread too, and `take_in_webhook_secret_jobs` takes its answer.
void save_trigger_store(vorlinth_triggers::TriggerState& state, TriggerRulesWriter* writer = nullptr);
// The outcome of the latest write handed to `writer`, once it has ended.
void take_in_trigger_rules_writes(vorlinth_triggers::TriggerState& state, TriggerRulesWriter& writer);
// Every frame: the credential store's answers for the webhook secrets. A
// secret the file held that the store took leaves the rules, which are
// saved (the backup written over too); one it did not take is said on the
// page's line.
void take_in_webhook_secret_jobs(vorlinth_triggers::TriggerState& state, TriggerRulesWriter* writer);
// At shutdown: the credential store's answers waited for until `deadline`
// and taken in (the rules saved where a secret left the file), then the
// writer's last write; a store that has not answered by then (a keyring's
// question nobody answers) is left behind, its secrets where they were.
void settle_webhook_secret_jobs(vorlinth_triggers::TriggerState& state, TriggerRulesWriter* writer,
                                std::chrono::steady_clock::time_point deadline);
// How long a shutdown waits for them.
inline constexpr auto kShutdownSecretWait = std::chrono::seconds(3);

// The page's line for a webhook secret the store did not take, in the UI
// language.
std::string webhook_secret_failure_text(const vorlinth_triggers::WebhookSecretFailure& failure);

// Right after the rules were loaded, whether or not the page is shown: a
// "triggers.json" or backup that still holds a webhook secret written out
// is saved at once, which moves the secret to the credential store and
// writes the backup over, instead of waiting for the first change. Once per
// run; whether it saved.
bool save_secrets_left_in_clear(vorlinth_triggers::TriggerState& state, TriggerRulesWriter* writer = nullptr);

// The editor's typed webhook address taken into its rule, and the rules
// saved when that changed them (the window closing with the field still
// focused, the editor gone from view).
void commit_webhook_draft_and_save(vorlinth_triggers::TriggerState& state, TriggerRulesWriter* writer = nullptr);

// What the end-of-frame save compares against: the store as the frame began.
struct TriggerStoreCheck {
    vorlinth_triggers::Store before;
};
TriggerStoreCheck check_trigger_store(const vorlinth_triggers::TriggerState& state);

// At the end of the page's frame: saves when the rules (every field, order
// and count), the interpreter commands or the version changed since the
// check; a frame without change writes nothing. Returns whether it saved.
bool save_trigger_store_if_changed(vorlinth_triggers::TriggerState& state, const TriggerStoreCheck& check,
                                   TriggerRulesWriter* writer = nullptr);

}  // namespace vorlinth_desktop
