/*
 * Holds the trigger state in step with its files: loads rules and history once, records runs, and
 * saves the history after a delay. ensure_triggers_loaded comes first; record_trigger_run then
 * updates the recent list, the last run per rule and the history, and marks the history as
 * unsaved. history_dirty_since is that mark: the flush functions do nothing without it, a save
 * clears it, and a failed save sets it again.
 */
#include "vorlinth_triggers/trigger_state.hpp"

#include <algorithm>

#include "vorlinth_triggers/trigger_file_texts.hpp"
#include "vorlinth_triggers/webhook_secret_store.hpp"

namespace vorlinth_triggers {

namespace {

void save_history_now(TriggerState& state, Instant now) {
    // With a writer installed, the mark is cleared as soon as the history is handed over.
    // history_write_failed sets it again if that write fails.
    if (state.write_history) {
        state.write_history(state.history, state.files.history);
        state.history_dirty_since.reset();
        return;
    }
    if (auto saved = save_trigger_history(state.history, state.files.history); !saved) {
        state.store_error = triggers_error_text(saved.error());
        // Kept unsaved: the next try comes 3 seconds later, and the
        // shutdown tries again, so a folder that was briefly unwritable
        // does not lose the runs recorded meanwhile.
        state.history_dirty_since = now;
        return;
    }
    state.history_dirty_since.reset();
}

}  // namespace

TriggerFiles shared_trigger_files() {
    const kestrune_paths::AppDirs* dirs = kestrune_paths::shared_app_dirs();
    std::optional<ScriptRunsPlace> runs;
    // Without app folders there is no place for script runs, and the optional stays empty.
    if (dirs != nullptr) runs = ScriptRunsPlace{.folder = dirs->data_dir / kScriptRunsFolder, .checked_below = {}};
    return {.rules = trigger_rules_path(dirs), .history = trigger_history_path(dirs), .script_runs = std::move(runs)};
}

bool any_rule_enabled(const Store& store) {
    return std::ranges::any_of(store.triggers, &Trigger::enabled);
}

void ensure_triggers_loaded(TriggerState& state, const TriggerClock& clock) {
    if (state.loaded) return;
    // Set before loading, so a failed load is not repeated on later calls; its error stays in
    // store_error.
    state.loaded = true;
    LoadedTriggerRules rules = load_trigger_rules(state.files.rules);
    state.store = std::move(rules.store);
    if (rules.error) state.store_error = triggers_error_text(*rules.error);
    state.restored_rules = std::move(rules.restored);
    state.untrusted_rules = std::move(rules.untrusted);
    remember_loaded_webhooks(state, rules.backup_secrets_in_clear);
    state.history = load_trigger_history(state.files.history, unix_millis(clock.wall_now()));
    // Needs the history loaded just above.
    rebuild_last_runs(state, clock);
}

void rebuild_last_runs(TriggerState& state, const TriggerClock& clock) {
    state.last_runs.clear();
    const std::uint64_t now_ms = unix_millis(clock.wall_now());
    std::map<vorlinth_domain::Uuid, const HistoryEntry*> newest;
    for (const HistoryEntry& entry : state.history.entries)
        newest[entry.trigger] = &entry;
    for (const auto& [rule, entry] : newest)
        state.last_runs[rule] = LastRun{.label = history_time_label(entry->at_ms, now_ms), .ok = entry->ok};
}

void record_trigger_run(TriggerState& state, TriggerRun run, const TriggerClock& clock) {
    // Room is made at the back, where the oldest run is, because new ones enter at the front.
    if (state.recent_runs.size() >= kRecentRunLimit) state.recent_runs.pop_back();
    const std::uint64_t now_ms = unix_millis(clock.wall_now());
    std::string time = local_clock_label(now_ms);
    state.last_runs[run.rule_id] = LastRun{.label = time, .ok = run.ok};
    // The name is copied here because the history entry below still needs it and moves it away.
    state.recent_runs.push_front(RecentRun{
        .time = std::move(time), .name = run.rule_name, .summary = std::move(run.recent_summary), .ok = run.ok});
    state.history.entries.push_back(HistoryEntry{.at_ms = now_ms,
                                                 .trigger = run.rule_id,
                                                 .name = std::move(run.rule_name),
                                                 .host = run.host,
                                                 .terminal = std::move(run.terminal),
                                                 .ok = run.ok,
                                                 .summary = std::move(run.history_summary)});
    apply_history_retention(state.history, now_ms);
    // The delay counts from the first unsaved change, not the last.
    if (!state.history_dirty_since) state.history_dirty_since = clock.monotonic_now();
}

void flush_trigger_history_when_due(TriggerState& state, const TriggerClock& clock) {
    if (!state.history_dirty_since) return;
    const Instant now = clock.monotonic_now();
    if (whole_seconds_between(*state.history_dirty_since, now) < kHistorySaveDelaySecs) return;
    save_history_now(state, now);
}

// For saving without waiting, as at shutdown. Passing the old mark as the time means a failed save
// leaves it unchanged.
void flush_trigger_history(TriggerState& state) {
    if (!state.history_dirty_since) return;
    save_history_now(state, *state.history_dirty_since);
}

void history_write_failed(TriggerState& state, std::string message, Instant now) {
    state.store_error = std::move(message);
    // Runs recorded since the write was handed over may have set an earlier mark, which is kept.
    if (!state.history_dirty_since) state.history_dirty_since = now;
}

void clear_trigger_history(TriggerState& state, const TriggerClock& clock) {
    state.recent_runs.clear();
    state.last_runs.clear();
    state.history.entries.clear();
    // Saved at once, so that cleared runs do not return from the file after a restart; if this
    // fails, the empty history stays marked for the next try.
    save_history_now(state, clock.monotonic_now());
}

}  // namespace vorlinth_triggers
