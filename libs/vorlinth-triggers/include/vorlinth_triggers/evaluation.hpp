#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_triggers/output_pattern.hpp"
#include "vorlinth_triggers/trigger.hpp"
#include "vorlinth_triggers/trigger_clock.hpp"
#include "vorlinth_triggers/trigger_context.hpp"

namespace vorlinth_triggers {

// (rule id, session id); a host context's session id is its host's id.
using RuleSession = std::pair<vorlinth_domain::Uuid, vorlinth_domain::Uuid>;

struct FiredAt {
    Instant at;
    // Fired in a host context: kept past the frames without a notice of the
    // host until the rule's cooldown has passed.
    bool host_context = false;
};

struct PatternEntry {
    std::string pattern;
    bool regex = false;
    bool case_sensitive = false;
    CompiledPattern compiled;
};

// What the evaluation remembers between frames. Entries keyed by a session
// go with the first evaluation that no longer sees the session; compiled
// patterns stay for the run.
struct EngineMemory {
    std::map<vorlinth_domain::Uuid, ConnectionState> last_states;
    std::set<RuleSession> idle_marks;
    std::set<RuleSession> metric_marks;
    std::map<RuleSession, Instant> above_since;
    std::map<RuleSession, FiredAt> last_fired;
    std::map<vorlinth_domain::Uuid, PatternEntry> patterns;
};

// The rule's matcher, compiled again only when its pattern, regex flag or
// case flag changed since the last build.
const CompiledPattern& rule_output_pattern(EngineMemory& memory, const vorlinth_domain::Uuid& rule_id,
                                           const Condition::Output& output);

// A metric above `threshold` without interruption for `sustain_secs` fires
// once (returning the value) and again only after it was at or below the
// threshold. An absent value restarts the sustain time but keeps the mark.
std::optional<double> check_metric_sustain(EngineMemory& memory, const vorlinth_domain::Uuid& rule_id,
                                           const vorlinth_domain::Uuid& session_id, std::optional<double> value,
                                           float threshold, std::uint32_t sustain_secs, Instant now);

// The cooldown a rule keeps per terminal: its own, but at least a second for
// a rule that types text, runs a script or posts a webhook, so that a rule
// whose action echoes its own pattern into the terminal cannot act every
// frame.
std::uint32_t effective_cooldown_secs(const Trigger& rule);

// The firings of this frame, context by context and within a context in
// rule order: enabled rules whose scope covers the context, whose condition
// matches and whose cooldown for that context has passed.
std::vector<TriggerFiring> evaluate_trigger_rules(EngineMemory& memory, std::span<const Trigger> rules,
                                                  std::span<const TriggerContext> contexts, Instant now);

// While no rule is enabled: the connection state of every open session is
// kept up to date (and closed sessions' states forgotten), so that enabling
// a rule later fires only on changes that come after.
void remember_connection_states(EngineMemory& memory, std::span<const EngineSession> sessions);

}  // namespace vorlinth_triggers
