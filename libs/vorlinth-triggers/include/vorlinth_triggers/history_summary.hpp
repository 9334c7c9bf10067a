#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_triggers/history.hpp"

// What a history entry says happened, kept in "trigger-history.json" as its
// case and values, not as a sentence in the language of the day it was
// recorded: it is put into words when it is shown, in the language of the
// moment. A summary in any other form (a file from before) is shown as it
// stands.
namespace vorlinth_triggers {

// The terminal of a test run from the editor (a catalogue key), and the
// firing's event name that marks one.
inline constexpr std::string_view kTestRunTerminal = "시험";
inline constexpr std::string_view kTestRunEvent = "test";

enum class HistoryCase : std::uint8_t {
    Fired,        // value: the condition's kind ("output"); shown with the terminal's title
    TestRun,      // value: the condition's kind; the terminal is the test's own
    WebhookSent,  // value: the status code
    WebhookFailed,
    ScriptFinished,
    ScriptFailed,
    WebhookRefused,
    WebhookBusy,
    ScriptNotApproved,
    ScriptChanged,
    ScriptMissing,
    ScriptBusy,
    ScriptTooLarge,
    ScriptInterpreterMissing,
    ScriptInterpreterChanged,
    TestTypesNothing,
    NoTerminal,  // value: the target host's name; empty once the host is gone
};

struct HistorySummary {
    HistoryCase kind = HistoryCase::Fired;
    std::string value;
    friend bool operator==(const HistorySummary&, const HistorySummary&) = default;
};

// The case of a script's or a webhook's refusal (not `Started`).
enum class ScriptStart : std::uint8_t;
enum class WebhookStart : std::uint8_t;
HistoryCase script_refusal_case(ScriptStart answer);
HistoryCase webhook_refusal_case(WebhookStart answer);

// "case:<id>" or "case:<id>:<value>", the form the file keeps.
std::string stored_summary(const HistorySummary& summary);
// The case a stored summary holds; none for text in any other form, and for
// a kind or value that does not fit its case.
std::optional<HistorySummary> read_stored_summary(std::string_view text);

// The entry's summary in `language`: "<terminal> · <condition>" for a fired
// rule, the note or outcome for the rest; a summary that is no case, as it
// stands.
std::string shown_history_summary(const HistoryEntry& entry, vorlinth_i18n::UiLanguage language);
// The entry's terminal in `language`: a test run's is "시험" translated.
std::string shown_history_terminal(const HistoryEntry& entry, vorlinth_i18n::UiLanguage language);

}  // namespace vorlinth_triggers
