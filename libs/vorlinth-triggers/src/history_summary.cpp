#include "vorlinth_triggers/history_summary.hpp"

#include <algorithm>
#include <array>

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_triggers/condition.hpp"
#include "vorlinth_triggers/dispatch.hpp"
#include "vorlinth_triggers/trigger_script.hpp"
#include "vorlinth_triggers/webhook.hpp"

namespace vorlinth_triggers {

namespace {

constexpr std::string_view kStoredSummaryPrefix = "case:";
constexpr std::string_view kHostGone = "호스트를 찾을 수 없습니다";

// Each case's id in an earlier build's file.
struct HistoryCaseId {
    HistoryCase kind;
    std::string_view id;
};

constexpr std::array kHistoryCases = {
    HistoryCaseId{HistoryCase::Fired, "fired"},
    HistoryCaseId{HistoryCase::TestRun, "test"},
    HistoryCaseId{HistoryCase::WebhookSent, "webhook-sent"},
    HistoryCaseId{HistoryCase::WebhookFailed, "webhook-failed"},
    HistoryCaseId{HistoryCase::ScriptFinished, "script-finished"},
    HistoryCaseId{HistoryCase::ScriptFailed, "script-failed"},
    HistoryCaseId{HistoryCase::WebhookRefused, "webhook-refused"},
    HistoryCaseId{HistoryCase::WebhookBusy, "webhook-busy"},
    HistoryCaseId{HistoryCase::ScriptNotApproved, "script-not-approved"},
    HistoryCaseId{HistoryCase::ScriptChanged, "script-changed"},
    HistoryCaseId{HistoryCase::ScriptMissing, "script-missing"},
    HistoryCaseId{HistoryCase::ScriptBusy, "script-busy"},
    HistoryCaseId{HistoryCase::ScriptTooLarge, "script-too-large"},
    HistoryCaseId{HistoryCase::ScriptInterpreterMissing, "script-interpreter-missing"},
    HistoryCaseId{HistoryCase::ScriptInterpreterChanged, "script-interpreter-changed"},
    HistoryCaseId{HistoryCase::TestTypesNothing, "test-types-nothing"},
    HistoryCaseId{HistoryCase::NoTerminal, "no-terminal"},
};

// The Korean key a case is shown with (a template with "{0}" where it
// carries a value): the same words the run's note had when it was recorded.
std::string_view case_key(HistoryCase kind) {
    switch (kind) {
        case HistoryCase::Fired:
        case HistoryCase::TestRun:
            break;
        case HistoryCase::WebhookSent:
            return kWebhookSentNote;
        case HistoryCase::WebhookFailed:
            return kWebhookFailedNote;
        case HistoryCase::ScriptFinished:
            return kScriptFinishedNote;
        case HistoryCase::ScriptFailed:
            return kScriptFailedNote;
        case HistoryCase::WebhookRefused:
            return webhook_refusal_note(WebhookStart::Refused);
        case HistoryCase::WebhookBusy:
            return webhook_refusal_note(WebhookStart::Busy);
        case HistoryCase::ScriptNotApproved:
            return script_refusal_note(ScriptStart::NotApproved);
        case HistoryCase::ScriptChanged:
            return script_refusal_note(ScriptStart::FileChanged);
        case HistoryCase::ScriptMissing:
            return script_refusal_note(ScriptStart::FileMissing);
        case HistoryCase::ScriptBusy:
            return script_refusal_note(ScriptStart::Busy);
        case HistoryCase::ScriptTooLarge:
            return script_refusal_note(ScriptStart::FileTooLarge);
        case HistoryCase::ScriptInterpreterMissing:
            return script_refusal_note(ScriptStart::InterpreterMissing);
        case HistoryCase::ScriptInterpreterChanged:
            return script_refusal_note(ScriptStart::InterpreterChanged);
        case HistoryCase::TestTypesNothing:
            return kTestTypesNothingNote;
        case HistoryCase::NoTerminal:
            return kNoTerminalNote;
    }
    return {};
}

std::optional<ConditionKind> condition_kind_named(std::string_view name) {
    const auto& names = Condition::kind_names;
    const auto found = std::ranges::find(names, name);
    if (found == names.end()) return std::nullopt;
    return static_cast<ConditionKind>(found - names.begin());
}

bool fired(HistoryCase kind) {
    return kind == HistoryCase::Fired || kind == HistoryCase::TestRun;
}

// Which cases carry a value, and what it must be.
bool value_fits(const HistorySummary& summary) {
    if (fired(summary.kind)) return condition_kind_named(summary.value).has_value();
    if (summary.kind == HistoryCase::WebhookSent)
        return !summary.value.empty() && summary.value.size() <= 5 &&
               std::ranges::all_of(summary.value, [](char c) { return c >= '0' && c <= '9'; });
    if (summary.kind == HistoryCase::NoTerminal) return true;
    return summary.value.empty();
}

}  // namespace

std::optional<HistorySummary> read_stored_summary(std::string_view text) {
    if (!text.starts_with(kStoredSummaryPrefix)) return std::nullopt;
    text.remove_prefix(kStoredSummaryPrefix.size());
    const std::size_t colon = text.find(':');
    const std::string_view id = text.substr(0, colon);
    const auto found = std::ranges::find(kHistoryCases, id, &HistoryCaseId::id);
    if (found == kHistoryCases.end()) return std::nullopt;
    HistorySummary summary{
        .kind = found->kind,
        .value = colon == std::string_view::npos ? std::string() : std::string(text.substr(colon + 1))};
    // "no-terminal:" with nothing after it is not what that build wrote.
    if (colon != std::string_view::npos && summary.value.empty()) return std::nullopt;
    if (!value_fits(summary)) return std::nullopt;
    return summary;
}

std::string shown_history_terminal(const HistoryEntry& entry, vorlinth_i18n::UiLanguage language) {
    const auto summary = read_stored_summary(entry.summary);
    if (summary && summary->kind == HistoryCase::TestRun)
        return std::string(vorlinth_i18n::translate(language, kTestRunTerminal));
    return entry.terminal;
}

std::string shown_history_summary(const HistoryEntry& entry, vorlinth_i18n::UiLanguage language) {
    const auto summary = read_stored_summary(entry.summary);
    if (!summary) return entry.summary;
    if (fired(summary->kind)) {
        const std::string_view label = condition_kind_label(*condition_kind_named(summary->value));
        return shown_history_terminal(entry, language) + std::string(kFiringSeparator) +
               std::string(vorlinth_i18n::translate(language, label));
    }
    const std::string_view key = case_key(summary->kind);
    if (summary->kind == HistoryCase::WebhookSent) return vorlinth_i18n::translate_fmt(language, key, summary->value);
    if (summary->kind == HistoryCase::NoTerminal) {
        const std::string name =
            summary->value.empty() ? std::string(vorlinth_i18n::translate(language, kHostGone)) : summary->value;
        return vorlinth_i18n::translate_fmt(language, key, name);
    }
    return std::string(vorlinth_i18n::translate(language, key));
}

}  // namespace vorlinth_triggers
