// The triggers page's decisions that need no window: the toolbar's
// enablement, the built-in rules it inserts, and the end-of-frame save.
#include "vorlinth_desktop/triggers/trigger_page_model.hpp"

#include <algorithm>
#include <thread>

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_triggers/trigger_file_texts.hpp"
#include "vorlinth_triggers/webhook_secret_store.hpp"

namespace vorlinth_desktop {

std::vector<vorlinth_triggers::Trigger> missing_built_in_rules(const vorlinth_triggers::Store& store) {
    std::vector<vorlinth_triggers::Trigger> missing;
    for (auto& built_in : vorlinth_triggers::default_trigger_rules()) {
        const bool present = std::ranges::any_of(
            store.triggers, [&](const vorlinth_triggers::Trigger& rule) { return rule.preset == built_in.preset; });
        if (!present) missing.push_back(std::move(built_in));
    }
    return missing;
}

TriggerToolbarState trigger_toolbar_state(const vorlinth_triggers::Store& store) {
    TriggerToolbarState toolbar;
    toolbar.rules = store.triggers.size();
    toolbar.enabled =
        static_cast<std::size_t>(std::ranges::count_if(store.triggers, &vorlinth_triggers::Trigger::enabled));
    toolbar.missing_built_ins = missing_built_in_rules(store).size();
    const std::size_t cap = vorlinth_triggers::limits::kMaxRules;
    toolbar.can_add = toolbar.rules < cap;
    toolbar.can_insert_built_ins = toolbar.missing_built_ins >= 1 && toolbar.rules + toolbar.missing_built_ins <= cap;
    toolbar.can_export = toolbar.rules >= 1;
    return toolbar;
}

void insert_missing_built_in_rules(vorlinth_triggers::TriggerState& state) {
    auto missing = missing_built_in_rules(state.store);
    state.selected_rule.reset();
    std::ranges::move(missing, std::back_inserter(state.store.triggers));
}

namespace {

// How often a shutdown looks whether the credential store has answered.
constexpr auto kSecretJobSettleStep = std::chrono::milliseconds(10);

// The page's error line from a write's outcome; the credential store's
// entries no rule names any more go once the file no longer names them
// (asked off the window's thread where the file is written off it too).
void finish_trigger_save(vorlinth_triggers::TriggerState& state, const TriggerRulesWritten& written,
                         bool store_off_thread) {
    const auto& saved = written.saved;
    if (saved) {
        if (store_off_thread)
            vorlinth_triggers::ask_store_off_thread(
                state, {.writes = {}, .deletes = vorlinth_triggers::take_unnamed_webhook_secrets(state)});
        else
            vorlinth_triggers::forget_unnamed_webhook_secrets(state);
    }
    if (!saved)
        state.store_error = vorlinth_triggers::triggers_error_text(saved.error());
    else if (saved->set_aside) {
        state.rules_set_aside = *saved->set_aside;
        state.store_error = vorlinth_triggers::set_aside_rules_text(*saved->set_aside);
    } else if (const auto& secrets = state.webhook_secret_failure)
        state.store_error = webhook_secret_failure_text(*secrets);
    else if (state.rules_set_aside)
        state.store_error = vorlinth_triggers::set_aside_rules_text(*state.rules_set_aside);
    else
        state.store_error.reset();
}

}  // namespace

std::string webhook_secret_failure_text(const vorlinth_triggers::WebhookSecretFailure& failure) {
    return vorlinth_i18n::translate_fmt(
        vorlinth_i18n::current_language(),
        failure.lost_at_restart
            ? "웹훅 자격 증명을 OS 자격 증명 저장소에 저장하지 못했습니다. 이번 실행에서만 쓰이며, 다시 시작하면 "
              "다시 입력해야 합니다: {0}"
            : "웹훅 자격 증명을 OS 자격 증명 저장소로 옮기지 못해 triggers.json 에 그대로 두었습니다: {0}",
        failure.reason);
}

void save_trigger_store(vorlinth_triggers::TriggerState& state, TriggerRulesWriter* writer) {
    // Webhook secrets go to the credential store first: the file is written
    // with their masks. With a writer the store is asked off the window's
    // thread, since it may wait on a person (a keyring to make or to unlock)
    // for as long as they take: a secret typed in this run is masked at
    // once, one the file held stays as it was until the store has it, and
    // the save that follows masks it too.
    const std::size_t written_out = state.webhooks_as_read.size();
    if (writer) {
        auto job = vorlinth_triggers::take_webhook_secret_writes(state);
        // Nothing left to move: no earlier refusal holds.
        if (job.writes.empty() && state.secrets_under_way.empty()) state.webhook_secret_failure.reset();
        vorlinth_triggers::ask_store_off_thread(state, std::move(job));
    } else {
        state.webhook_secret_failure = vorlinth_triggers::move_webhook_secrets_to_store(state);
    }
    // The backup too is written over when the file's secrets just moved or
    // it still holds some an older version wrote out.
    const bool moved_from_file = state.webhooks_as_read.size() < written_out || state.backup_secrets_in_clear ||
                                 state.secrets_left_file || (writer != nullptr && writer->masking_owed);
    state.backup_secrets_in_clear = false;
    state.secrets_left_file = false;
    auto write = [store = state.store, file = state.files.rules, moved_from_file] {
        TriggerRulesWritten written{.saved = vorlinth_triggers::save_trigger_rules(store, file)};
        // A save keeps the file's previous content as "triggers.json.bak":
        // once secrets that content held written out went to the store, a
        // second save leaves the masked file there too.
        if (written.saved && !written.saved->set_aside && moved_from_file)
            written.saved = vorlinth_triggers::save_trigger_rules(store, file);
        return written;
    };
    if (writer) {
        const std::uint64_t save = writer->queue(std::move(write));
        if (moved_from_file && !writer->masking_owed) {
            writer->masking_owed = true;
            writer->masking_from = save;
        }
        return;
    }
    finish_trigger_save(state, write(), false);
}

void take_in_webhook_secret_jobs(vorlinth_triggers::TriggerState& state, TriggerRulesWriter* writer) {
    bool left_the_file = false;
    for (auto& outcome : vorlinth_triggers::take_in_webhook_secret_jobs(state)) {
        if (outcome.wrote) state.webhook_secret_failure = std::move(outcome.failure);
        left_the_file = left_the_file || outcome.left_the_file;
    }
    if (left_the_file) {
        // The rules now hold those secrets' masks: written, the backup too.
        state.secrets_left_file = true;
        save_trigger_store(state, writer);
    } else if (state.webhook_secret_failure) {
        state.store_error = webhook_secret_failure_text(*state.webhook_secret_failure);
    }
}

void settle_webhook_secret_jobs(vorlinth_triggers::TriggerState& state, TriggerRulesWriter* writer,
                                std::chrono::steady_clock::time_point deadline) {
    while (state.secret_job_since && std::chrono::steady_clock::now() < deadline) {
        take_in_webhook_secret_jobs(state, writer);
        if (state.secret_job_since) std::this_thread::sleep_for(kSecretJobSettleStep);
    }
    if (writer) writer->wait();
}

void take_in_trigger_rules_writes(vorlinth_triggers::TriggerState& state, TriggerRulesWriter& writer) {
    auto outcomes = writer.take_outcomes();
    for (const auto& outcome : outcomes) {
        if (writer.masking_owed && outcome.save >= writer.masking_from && outcome.result.saved &&
            !outcome.result.saved->set_aside)
            writer.masking_owed = false;
        // Told even when a later write of the same batch is the one shown.
        if (outcome.result.saved && outcome.result.saved->set_aside)
            state.rules_set_aside = *outcome.result.saved->set_aside;
    }
    // Only the latest write tells: the rules as they are now are the ones
    // written, so the secrets they no longer name may go.
    if (outcomes.empty() || outcomes.back().save != writer.last_queued()) return;
    finish_trigger_save(state, outcomes.back().result, true);
}

bool save_secrets_left_in_clear(vorlinth_triggers::TriggerState& state, TriggerRulesWriter* writer) {
    if (!state.loaded || !state.move_secrets_now) return false;
    state.move_secrets_now = false;
    save_trigger_store(state, writer);
    return true;
}

void commit_webhook_draft_and_save(vorlinth_triggers::TriggerState& state, TriggerRulesWriter* writer) {
    if (!state.webhook_draft) return;
    const TriggerStoreCheck check = check_trigger_store(state);
    vorlinth_triggers::commit_webhook_draft(state);
    (void)save_trigger_store_if_changed(state, check, writer);
}

TriggerStoreCheck check_trigger_store(const vorlinth_triggers::TriggerState& state) {
    return {state.store};
}

bool save_trigger_store_if_changed(vorlinth_triggers::TriggerState& state, const TriggerStoreCheck& check,
                                   TriggerRulesWriter* writer) {
    if (state.store == check.before) return false;
    save_trigger_store(state, writer);
    return true;
}

}  // namespace vorlinth_desktop
