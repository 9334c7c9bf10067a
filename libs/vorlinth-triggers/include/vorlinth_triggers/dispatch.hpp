#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_triggers/scope.hpp"
#include "vorlinth_triggers/trigger.hpp"

namespace vorlinth_triggers {

// What a firing leaves in the recent runs (which may hold the event's
// detail) and in the history (the terminal and the condition only).
struct FiringTexts {
    std::string recent;
    std::string history;
};

// What stands between the terminal and the detail or the condition's label
// in a firing's texts, and in the history's summary of a firing shown again.
inline constexpr std::string_view kFiringSeparator = " · ";

// "<title> · <detail>", or "<title> · <label>" without a detail; the history
// always takes the label.
FiringTexts firing_texts(std::string_view terminal_title, std::string_view detail, std::string_view condition_label);

// The bytes a rule types: its text exactly as stored, with one carriage
// return after it when Enter is on; none for an empty text.
std::optional<std::string> rule_send_bytes(const Actions& actions);

// An open terminal as the delivery sees it, in tab order.
struct SendCandidate {
    vorlinth_domain::Uuid session_id;
    std::optional<vorlinth_domain::Uuid> host_id;  // none for a local terminal
    bool connected = false;
    bool has_input = false;  // a running worker takes input
};

// The notes of a text not sent (catalogue keys; the second takes the host's
// name).
inline constexpr std::string_view kTestTypesNothingNote = "시험 실행은 터미널에 글을 보내지 않습니다.";
inline constexpr std::string_view kNoTerminalNote = "{0} 에 연결된 터미널이 없어 보내지 않았습니다.";

// Where a text for `target` goes.
struct SendChoice {
    enum class Kind : std::uint8_t {
        Deliver,  // to the candidate at `session`
        Discard,  // silently
        Note,     // not sent: record `note` with `ok`
    };
    Kind kind = Kind::Discard;
    std::size_t session = 0;
    // In the language of the moment, as the recent runs and the history
    // both keep it.
    std::string note;
    bool ok = false;
};

// The one terminal that receives a trigger's text, relative to the session
// `session_id` (nil for a test run, which types nothing): the same session
// while it is connected and takes input, or the first connected terminal of
// the target host (never a local one). A host without one gives the note
// naming it ("호스트를 찾을 수 없습니다" once it is deleted).
SendChoice choose_send_terminal(std::span<const SendCandidate> sessions, const vorlinth_domain::Uuid& session_id,
                                const SendTarget& target, std::span<const vorlinth_domain::Host> hosts,
                                vorlinth_i18n::UiLanguage language = vorlinth_i18n::current_language());

// The first line of a script's output that is not blank, untrimmed and
// without its line ending; "" when there is none.
std::string script_first_line(std::string_view output);

// A script's output as typed into a terminal: CR LF and LF both become a
// single CR.
std::string script_reply_bytes(std::string_view output);

}  // namespace vorlinth_triggers
