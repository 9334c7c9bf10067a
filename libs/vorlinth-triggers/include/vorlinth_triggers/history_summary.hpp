#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_triggers/history.hpp"

// What a history entry of an earlier build says. That build kept an entry's
// summary as its case and values ("case:fired:output",
// "case:webhook-sent:204") and put it into words when shown; entries are now
// kept in words, in the language of the moment they were recorded. Files
// are the user's: such entries are still read and said in the language of
// the moment they are shown, and any other summary is shown as it stands.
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

// The case an earlier build's summary ("case:<id>" or "case:<id>:<value>")
// holds; none for text in any other form, and for a kind or value that does
// not fit its case.
std::optional<HistorySummary> read_stored_summary(std::string_view text);

// The entry's summary in `language`: an earlier build's case put into words
// ("<terminal> · <condition>" for a fired rule, the note or outcome for the
// rest); a summary in words, as it stands.
std::string shown_history_summary(const HistoryEntry& entry, vorlinth_i18n::UiLanguage language);
// The entry's terminal in `language`: an earlier build's test run kept "시험"
// untranslated; the rest as it stands.
std::string shown_history_terminal(const HistoryEntry& entry, vorlinth_i18n::UiLanguage language);

}  // namespace vorlinth_triggers
