/*
 * Turns exported rules into new triggers. Hosts and groups are matched by name against the given
 * entries, and whatever cannot be carried over is noted as a problem beside the trigger instead of
 * making the import fail. Each rule gives one result, in the order of the input, with a new id and
 * switched off.
 */
#include "vorlinth_app_widgets/trigger_import.hpp"

#include <algorithm>
#include <cmath>

namespace vorlinth_app_widgets {
namespace {

using vorlinth_domain::Uuid;

// Only a name that exactly one entry carries resolves: with two hosts of one
// name the rule cannot know which was meant.
std::optional<Uuid> resolve_unique_name(std::span<const NamedEntry> entries, const std::string& name) {
    // The loop runs on after a match, because a second entry of the same name has to turn the
    // result back into none.
    std::optional<Uuid> found;
    for (const auto& entry : entries) {
        if (entry.name != name) continue;
        if (found) return std::nullopt;
        found = entry.id;
    }
    return found;
}

// Each kind of problem is listed once per rule, so an unresolved send host and an unresolved reply
// host give a single entry.
void add_problem(std::vector<ImportProblem>& problems, ImportProblem problem) {
    if (std::ranges::find(problems, problem) == problems.end()) problems.push_back(problem);
}

// A host or group that does not resolve gives the default scope, the same as All and Same do, so
// the problem added here is the only sign that the rule was meant to be narrower.
TriggerScope import_scope(const ExportedTarget& scope, std::span<const NamedEntry> hosts,
                          std::span<const NamedEntry> groups, std::vector<ImportProblem>& problems) {
    using Kind = ExportedTarget::Kind;
    switch (scope.kind) {
        case Kind::All:
        case Kind::Same:
            return {};
        case Kind::Local:
            return {.kind = TriggerScope::Kind::Local};
        case Kind::Host:
            if (auto id = resolve_unique_name(hosts, scope.name)) return {.kind = TriggerScope::Kind::Host, .id = id};
            break;
        case Kind::Group:
            if (auto id = resolve_unique_name(groups, scope.name)) return {.kind = TriggerScope::Kind::Group, .id = id};
            break;
    }
    add_problem(problems, ImportProblem::UnresolvedScope);
    return {};
}

// A host named by the target; none (and problem 1) when it does not resolve.
std::optional<Uuid> import_host_target(const ExportedTarget& target, std::span<const NamedEntry> hosts,
                                       std::vector<ImportProblem>& problems) {
    // A target of another kind is not an error: it gives no host and adds no problem.
    if (target.kind != ExportedTarget::Kind::Host) return std::nullopt;
    auto id = resolve_unique_name(hosts, target.name);
    if (!id) add_problem(problems, ImportProblem::UnresolvedHost);
    return id;
}

// Only an output condition has text to shorten; the other kinds pass through unchanged.
TriggerCondition import_condition(const TriggerCondition& condition) {
    if (const auto* output = std::get_if<OutputCondition>(&condition)) {
        OutputCondition cut = *output;
        cut.pattern = cut_to_characters(std::move(cut.pattern), imported_pattern_limit);
        return cut;
    }
    return condition;
}

ImportedRule import_rule(const ExportedRule& rule, std::span<const NamedEntry> hosts,
                         std::span<const NamedEntry> groups) {
    ImportedRule imported{.trigger = {.id = Uuid::new_v4()}, .problems = {}};
    Trigger& t = imported.trigger;
    t.scope = import_scope(rule.scope, hosts, groups, imported.problems);
    // The target is looked up only when there is text to send, so a rule that sends nothing does
    // not report an unresolved host.
    if (!rule.send.empty()) t.actions.send_host = import_host_target(rule.send_to, hosts, imported.problems);
    if (rule.script) {
        // The runtime is kept, but the path is empty and approval is withdrawn, so a script never
        // arrives ready to run. The problem added below asks for the path.
        ScriptAction script{.path = {},
                            .approved = false,
                            .runtime = *rule.script,
                            .reply_to_terminal = rule.reply_to_terminal,
                            .reply_host = std::nullopt};
        if (rule.reply_to_terminal) script.reply_host = import_host_target(rule.reply_to, hosts, imported.problems);
        t.actions.script = std::move(script);
        add_problem(imported.problems, ImportProblem::ScriptPathNeeded);
    }
    if (rule.had_webhook) add_problem(imported.problems, ImportProblem::WebhookNeeded);
    t.actions.webhook_detail = rule.webhook_detail;
    t.name = cut_to_characters(rule.name, imported_name_limit);
    t.actions.send_text = cut_to_characters(rule.send, imported_send_limit);
    t.condition = import_condition(rule.condition);
    t.cooldown_secs = std::min(rule.cooldown_secs, imported_cooldown_limit);
    t.sustain_secs = std::min(rule.sustain_secs, imported_sustain_limit);
    t.actions.notify = rule.notify;
    t.actions.sound = rule.sound;
    t.actions.send_enter = rule.send_enter;
    // Disabled whether or not problems were found, so importing alone makes no rule active.
    t.enabled = false;
    return imported;
}

}  // namespace

// The limit counts UTF-8 code points, not bytes. "가나다" has 9 bytes; with a limit of 2, the lead
// byte at 6 is reached with two characters counted, and the text is cut to 6 bytes, never inside a
// character.
std::string cut_to_characters(std::string text, std::size_t limit) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A continuation byte (10xxxxxx) belongs to the character before it.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (characters == limit) {
            text.resize(i);
            break;
        }
        ++characters;
    }
    return text;
}

std::vector<ImportedRule> import_exported_rules(std::span<const ExportedRule> rules, std::span<const NamedEntry> hosts,
                                                std::span<const NamedEntry> groups) {
    std::vector<ImportedRule> imported;
    imported.reserve(rules.size());
    for (const auto& rule : rules)
        imported.push_back(import_rule(rule, hosts, groups));
    return imported;
}

std::optional<std::array<float, 4>> trigger_column_widths(std::span<const float> stored) {
    if (stored.size() != 4) return std::nullopt;
    std::array<float, 4> widths{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!std::isfinite(stored[i])) return std::nullopt;
        widths[i] = std::clamp(stored[i], 56.0f, 1200.0f);
    }
    return widths;
}

}  // namespace vorlinth_app_widgets
