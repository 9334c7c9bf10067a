#include "vorlinth_triggers/evaluation.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_triggers {

namespace {

using vorlinth_domain::Uuid;

struct ConnectionEdges {
    bool connected = false;
    bool disconnected = false;
    bool failed = false;
};

ConnectionEdges take_connection_edge(EngineMemory& memory, const TriggerContext& context) {
    const auto [entry, fresh] = memory.last_states.try_emplace(context.session_id, context.state);
    // A session first seen keeps its state without an edge: one already
    // connected when the rules were loaded never fires `connected`.
    const bool changed = !fresh && entry->second != context.state;
    entry->second = context.state;
    return {.connected = changed && context.state == ConnectionState::Connected,
            .disconnected = changed && context.state == ConnectionState::Disconnected,
            .failed = changed && context.state == ConnectionState::Failed};
}

bool scope_covers(const Scope& scope, const TriggerContext& context) {
    if (scope.get_if<Scope::All>()) return true;
    if (scope.get_if<Scope::Local>()) return !context.host_id;
    if (const auto* host = scope.get_if<Scope::Host>()) return context.host_id == host->id;
    const auto* group = scope.get_if<Scope::Group>();
    return group && std::ranges::find(context.groups, group->id) != context.groups.end();
}

// The context's lines in lower case, each made when a rule first needs it.
class LoweredOutputLines {
public:
    explicit LoweredOutputLines(const TriggerContext& context)
        : context_(context), lowered_(context.output_lines.size()) {}
    const std::string& at(std::size_t index) {
        if (!lowered_[index]) lowered_[index] = vorlinth_domain::unicode_lower(context_.output_lines[index]);
        return *lowered_[index];
    }

private:
    const TriggerContext& context_;
    std::vector<std::optional<std::string>> lowered_;
};

std::optional<std::string> output_detail(EngineMemory& memory, const Trigger& rule, const Condition::Output& output,
                                         const TriggerContext& context, LoweredOutputLines& lowered) {
    const CompiledPattern& pattern = rule_output_pattern(memory, rule.id, output);
    if (pattern.error()) return std::nullopt;
    for (std::size_t i = 0; i < context.output_lines.size(); ++i) {
        const std::string& line = context.output_lines[i];
        if (output_pattern_matches(pattern, line, [&]() -> const std::string& { return lowered.at(i); })) return line;
    }
    return std::nullopt;
}

std::optional<std::string> idle_detail(EngineMemory& memory, const Trigger& rule, const Condition::Idle& idle,
                                       const TriggerContext& context) {
    const RuleSession key{rule.id, context.session_id};
    if (context.state == ConnectionState::Connected && context.idle_known && context.idle_seconds >= idle.seconds) {
        // Marked before the cooldown is looked at: a quiet period whose
        // firing the cooldown held back does not fire later.
        if (!memory.idle_marks.insert(key).second) return std::nullopt;
        return fmt::format("{}s", context.idle_seconds);
    }
    memory.idle_marks.erase(key);
    return std::nullopt;
}

std::optional<std::string> metric_detail(EngineMemory& memory, const Trigger& rule, std::optional<double> value,
                                         float threshold, const TriggerContext& context, Instant now, bool network) {
    const auto fired =
        check_metric_sustain(memory, rule.id, context.session_id, value, threshold, rule.sustain_secs, now);
    if (!fired) return std::nullopt;
    return network ? fmt::format("{:.1f} Mbit/s", *fired) : fmt::format("{:.0f}%", *fired);
}

std::string os_family_label(std::string_view id) {
    for (const OsFamily& family : kOsFamilies)
        if (family.id == id) return std::string(family.label);
    return std::string(id);
}

std::optional<std::string> first_transfer_message(const TriggerContext& context, bool done) {
    for (const TransferResult& transfer : context.transfers)
        if (transfer.done == done) return transfer.message;
    return std::nullopt;
}

// The detail when the rule's condition matches this frame (it may be
// empty), else none.
std::optional<std::string> condition_detail(EngineMemory& memory, const Trigger& rule, const TriggerContext& context,
                                            const ConnectionEdges& edges, LoweredOutputLines& lowered, Instant now) {
    const Condition& condition = rule.condition;
    switch (condition.kind()) {
        case ConditionKind::Connected:
            return edges.connected ? std::optional<std::string>("") : std::nullopt;
        case ConditionKind::Disconnected:
            return edges.disconnected ? std::optional<std::string>("") : std::nullopt;
        case ConditionKind::Failed:
            return edges.failed ? std::optional<std::string>("") : std::nullopt;
        case ConditionKind::Output:
            return output_detail(memory, rule, *condition.get_if<Condition::Output>(), context, lowered);
        case ConditionKind::Idle:
            return idle_detail(memory, rule, *condition.get_if<Condition::Idle>(), context);
        case ConditionKind::Cpu:
            return metric_detail(memory, rule, context.cpu, condition.get_if<Condition::Cpu>()->above, context, now,
                                 false);
        case ConditionKind::Memory:
            return metric_detail(memory, rule, context.memory, condition.get_if<Condition::Memory>()->above, context,
                                 now, false);
        case ConditionKind::Disk:
            return metric_detail(memory, rule, context.disk, condition.get_if<Condition::Disk>()->above, context, now,
                                 false);
        case ConditionKind::Network:
            return metric_detail(memory, rule, context.network, condition.get_if<Condition::Network>()->above_mbps,
                                 context, now, true);
        case ConditionKind::CommandFinished:
            if (!context.finished_command ||
                context.command_seconds < condition.get_if<Condition::CommandFinished>()->min_seconds)
                return std::nullopt;
            return fmt::format("{} · {}s", *context.finished_command, context.command_seconds);
        case ConditionKind::HostOs: {
            const std::string& os = condition.get_if<Condition::HostOs>()->os;
            // Compared byte for byte: "Ubuntu" is not an id and never matches.
            if (!context.newly_known_os || (!os.empty() && os != *context.newly_known_os)) return std::nullopt;
            return os_family_label(*context.newly_known_os);
        }
        case ConditionKind::ForwardFailed:
            if (context.forward_failures.empty()) return std::nullopt;
            return context.forward_failures.front();
        case ConditionKind::TransferDone:
            return first_transfer_message(context, true);
        case ConditionKind::TransferFailed:
            return first_transfer_message(context, false);
    }
    return std::nullopt;
}

bool cooling_down(const EngineMemory& memory, const Trigger& rule, const RuleSession& key, Instant now) {
    const auto fired = memory.last_fired.find(key);
    return fired != memory.last_fired.end() &&
           whole_seconds_between(fired->second.at, now) < effective_cooldown_secs(rule);
}

const Trigger* find_rule(std::span<const Trigger> rules, const Uuid& id) {
    const auto found = std::ranges::find(rules, id, &Trigger::id);
    return found == rules.end() ? nullptr : &*found;
}

void forget_gone_sessions(EngineMemory& memory, std::span<const Trigger> rules,
                          std::span<const TriggerContext> contexts, Instant now) {
    std::set<Uuid> live_ids;
    for (const TriggerContext& context : contexts)
        live_ids.insert(context.session_id);
    const auto live = [&](const Uuid& id) { return live_ids.contains(id); };
    std::erase_if(memory.last_states, [&](const auto& entry) { return !live(entry.first); });
    std::erase_if(memory.idle_marks, [&](const RuleSession& key) { return !live(key.second); });
    std::erase_if(memory.metric_marks, [&](const RuleSession& key) { return !live(key.second); });
    std::erase_if(memory.above_since, [&](const auto& entry) { return !live(entry.first.second); });
    std::erase_if(memory.last_fired, [&](const auto& entry) {
        if (live(entry.first.second)) return false;
        // A host context comes back only with the next notice of its host;
        // its cooldown lasts until it has passed, so that a batch of
        // transfers ending over several frames acts once.
        const Trigger* rule = find_rule(rules, entry.first.first);
        return !entry.second.host_context || rule == nullptr || !cooling_down(memory, *rule, entry.first, now);
    });
}

}  // namespace

const CompiledPattern& rule_output_pattern(EngineMemory& memory, const Uuid& rule_id, const Condition::Output& output) {
    auto [entry, fresh] = memory.patterns.try_emplace(rule_id);
    PatternEntry& built = entry->second;
    if (fresh || built.pattern != output.pattern || built.regex != output.regex ||
        built.case_sensitive != output.case_sensitive) {
        built.pattern = output.pattern;
        built.regex = output.regex;
        built.case_sensitive = output.case_sensitive;
        built.compiled = compile_output_pattern(output.pattern, output.regex, output.case_sensitive);
    }
    return built.compiled;
}

std::optional<double> check_metric_sustain(EngineMemory& memory, const Uuid& rule_id, const Uuid& session_id,
                                           std::optional<double> value, float threshold, std::uint32_t sustain_secs,
                                           Instant now) {
    const RuleSession key{rule_id, session_id};
    if (!value) {
        // A gap in the data restarts the sustain time but does not re-arm.
        memory.above_since.erase(key);
        return std::nullopt;
    }
    // NaN is never above.
    if (!(*value > static_cast<double>(threshold))) {
        memory.metric_marks.erase(key);
        memory.above_since.erase(key);
        return std::nullopt;
    }
    const Instant since = memory.above_since.try_emplace(key, now).first->second;
    if (whole_seconds_between(since, now) < sustain_secs) return std::nullopt;
    if (!memory.metric_marks.insert(key).second) return std::nullopt;
    return value;
}

std::uint32_t effective_cooldown_secs(const Trigger& rule) {
    const bool acts_on_the_world = !rule.actions.send.empty() || rule.actions.script.has_value() ||
                                   !vorlinth_domain::trim_ws(rule.actions.webhook).empty();
    return acts_on_the_world ? std::max<std::uint32_t>(rule.cooldown_secs, 1) : rule.cooldown_secs;
}

std::vector<TriggerFiring> evaluate_trigger_rules(EngineMemory& memory, std::span<const Trigger> rules,
                                                  std::span<const TriggerContext> contexts, Instant now) {
    std::vector<TriggerFiring> firings;
    for (const TriggerContext& context : contexts) {
        const ConnectionEdges edges = take_connection_edge(memory, context);
        LoweredOutputLines lowered(context);
        for (const Trigger& rule : rules) {
            if (!rule.enabled || !scope_covers(rule.scope, context)) continue;
            std::optional<std::string> detail = condition_detail(memory, rule, context, edges, lowered, now);
            if (!detail) continue;
            const RuleSession key{rule.id, context.session_id};
            if (cooling_down(memory, rule, key, now)) continue;
            memory.last_fired[key] = FiredAt{.at = now, .host_context = context.host_context};
            firings.push_back({.detail = std::move(*detail),
                               .event = std::string(rule.condition.kind_name()),
                               .rule_id = rule.id,
                               .session_id = context.session_id});
        }
    }
    forget_gone_sessions(memory, rules, contexts, now);
    return firings;
}

void remember_connection_states(EngineMemory& memory, std::span<const EngineSession> sessions) {
    std::map<Uuid, ConnectionState> states;
    for (const EngineSession& session : sessions)
        states.emplace(session.session_id, session.state);
    memory.last_states = std::move(states);
}

}  // namespace vorlinth_triggers
