#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_triggers/scope.hpp"
#include "vorlinth_triggers/script_approval.hpp"
#include "vorlinth_triggers/session_metrics.hpp"
#include "vorlinth_triggers/trigger.hpp"
#include "vorlinth_triggers/trigger_state.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// A scope the editor offers, with its label: all, local, every group and
// every host, in stored order.
struct ScopeChoice {
    vorlinth_triggers::Scope scope;
    std::string label;
};
std::vector<ScopeChoice> trigger_scope_choices(std::span<const vorlinth_domain::Host> hosts,
                                               std::span<const vorlinth_domain::Group> groups);

// A terminal the rule's text or its script's output may go to: the
// terminal of the event first, then every host in stored order.
struct SendTargetChoice {
    vorlinth_triggers::SendTarget target;
    std::string label;
};
std::vector<SendTargetChoice> trigger_send_target_choices(std::span<const vorlinth_domain::Host> hosts);

// The label a target picker shows closed: the matching choice's, or "호스트를
// 찾을 수 없습니다" for a host the list lacks.
std::string send_target_label(const vorlinth_triggers::SendTarget& target, std::span<const SendTargetChoice> choices);

// How many hosts of a scope have a connected terminal (targets) and how
// many of those are being monitored with a fresh sample (collecting).
struct MonitoringCoverage {
    std::uint32_t targets = 0;
    std::uint32_t collecting = 0;
    friend bool operator==(const MonitoringCoverage&, const MonitoringCoverage&) = default;
};
// An open terminal as the coverage counts it.
struct CoverageSession {
    std::optional<vorlinth_domain::Uuid> host_id;  // none: a local terminal
    bool connected = false;
};
MonitoringCoverage monitoring_coverage(std::span<const CoverageSession> sessions,
                                       std::span<const vorlinth_domain::Host> hosts,
                                       std::span<const vorlinth_domain::Group> groups,
                                       const vorlinth_triggers::MonitorSource& monitors, vorlinth_triggers::Instant now,
                                       const vorlinth_triggers::Scope& scope);
// Over the app's sessions, hosts and monitors, now.
MonitoringCoverage monitoring_coverage(const DesktopApp& app, const vorlinth_triggers::Scope& scope);

// What the editor holds a shown rule to: texts cut to their bounds, the
// shown numbers pulled into their ranges (the sustain time only where the
// condition is a metric one). True when something changed.
bool hold_rule_to_editor_bounds(vorlinth_triggers::Trigger& rule);

// The webhook field's error line: a non-blank address (trimmed) that is too
// long or does not start with "https://" or "http://".
bool webhook_address_is_wrong(std::string_view webhook);

// The output pattern's error line: the matcher's failure text for a
// non-blank pattern that does not compile; none otherwise.
std::optional<std::string> output_pattern_error(const vorlinth_triggers::Condition::Output& output);

// The kind menu's choice: another kind replaces the condition with that
// kind's new one, the current kind keeps it.
void choose_condition_kind(vorlinth_triggers::Trigger& rule, vorlinth_triggers::ConditionKind kind);

// Why a kind cannot be chosen for a rule watching the local terminal (a
// catalogue key), or none when it can.
std::optional<std::string_view> local_scope_refusal(vorlinth_triggers::ConditionKind kind);

// The script action switched on (an empty script) or off (path and
// approval gone with it).
void set_script_action(vorlinth_triggers::Actions& actions, bool on);

// A new path or file: the approval of the old one goes, digest and
// interpreter alike.
void clear_script_approval(vorlinth_triggers::Script& script);
// The status text's catalogue key ("{0}" the check's problem where it has
// one).
std::string_view script_approval_text(vorlinth_triggers::ScriptApproval approval);
// The script's bytes as the approval panel shows them: one entry per row of
// at most `columns` cells of a monospaced font (a wide character taking
// two), long lines wrapped so that nothing hides past the right edge; a tab
// as spaces to the next multiple of four; control characters, invisible
// and direction-changing characters and bytes that are no UTF-8 written
// out as "<U+XXXX>" or "<XX>", so the text reads as the interpreter will.
std::vector<std::string> script_view_rows(std::string_view bytes, std::size_t columns);
// "SHA-256 " and the digest's first 16 characters and "…".
std::string script_digest_label(std::string_view digest);

// "복제": the copy goes right under rule `index` with a new id and the
// name with " 사본" (in `language`), and is selected; nothing at 100 rules.
void duplicate_trigger_rule(vorlinth_triggers::TriggerState& state, std::size_t index,
                            vorlinth_i18n::UiLanguage language);
// "삭제": gone at once, and the selection with it.
void delete_trigger_rule(vorlinth_triggers::TriggerState& state, std::size_t index);
// "시험 실행": the rule's actions once, as a test firing without a session,
// whatever its switch, scope, condition or cooldown say.
void test_run_trigger_rule(DesktopApp& app, std::size_t index);

}  // namespace vorlinth_desktop
