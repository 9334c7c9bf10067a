/*
 * Turns trigger rules into a form that names hosts and groups instead of carrying their ids, and
 * writes a list of them as one JSON text. The name tables are built once from the application data
 * and then passed to each conversion, which looks ids up in them. Rules are converted in the order
 * given and gathered with a format name and version before the whole is encoded.
 */
#include "vorlinth_triggers/portable.hpp"

#include "vorlinth_domain/json/document.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_triggers/portable_json.hpp"

namespace vorlinth_triggers {
namespace {

// The name of the first entry with the id; an empty name when none has it.
std::string name_of(const std::vector<NamedId>& entries, const vorlinth_domain::Uuid& id) {
    for (const auto& entry : entries)
        if (entry.id == id) return entry.name;
    return {};
}

// An id that is in no table keeps its kind with an empty name. A rule for one missing host thus
// stays a host rule and never widens to all hosts.
Target portable_scope(const Scope& scope, const NameTables& names) {
    if (scope.get_if<Scope::Local>()) return {Target::Local{}};
    if (const auto* host = scope.get_if<Scope::Host>()) return {Target::Host{name_of(names.hosts, host->id)}};
    if (const auto* group = scope.get_if<Scope::Group>()) return {Target::Group{name_of(names.groups, group->id)}};
    // Whatever is not local, a host or a group ends up here, so a new kind of scope needs its own
    // branch above or it is exported as All.
    return {Target::All{}};
}

Target portable_send_target(const SendTarget& target, const NameTables& names) {
    if (const auto* host = target.get_if<SendTarget::Host>()) return {Target::Host{name_of(names.hosts, host->id)}};
    return {Target::Same{}};
}

}  // namespace

NameTables name_tables(const vorlinth_domain::AppData& data) {
    NameTables names;
    names.hosts.reserve(data.hosts.size());
    for (const auto& host : data.hosts)
        names.hosts.push_back({host.id, host.name});
    names.groups.reserve(data.groups.size());
    for (const auto& group : data.groups)
        names.groups.push_back({group.id, group.name});
    return names;
}

// The webhook's own text is left out: only whether it holds more than whitespace is kept, so a
// webhook of two spaces gives had_webhook false.
PortableTrigger to_portable_trigger(const Trigger& rule, const NameTables& names) {
    const Actions& actions = rule.actions;
    PortableTrigger portable{
        .name = rule.name,
        .scope = portable_scope(rule.scope, names),
        .condition = rule.condition,
        .cooldown_secs = rule.cooldown_secs,
        .sustain_secs = rule.sustain_secs,
        .notify = actions.notify,
        .sound = actions.sound,
        .send = actions.send,
        .send_enter = actions.send_enter,
        .send_to = portable_send_target(actions.send_to, names),
        .script = std::nullopt,
        .reply_to_terminal = false,
        .reply_to = {Target::Same{}},
        .had_webhook = !vorlinth_domain::trim_ws(actions.webhook).empty(),
        .webhook_detail = actions.webhook_detail,
    };
    // Without a script the values set above stand: no runtime, no reply to a terminal, and Same as
    // the target.
    if (actions.script) {
        portable.script = actions.script->runtime;
        portable.reply_to_terminal = actions.script->reply_to_terminal;
        // Written by name whether or not replies go to a terminal.
        portable.reply_to = portable_send_target(actions.script->reply_to, names);
    }
    return portable;
}

std::expected<std::string, TriggersError> export_trigger_rules(std::span<const Trigger> rules,
                                                               const NameTables& names) {
    // An empty list of rules is no error: it gives a file with format, version and an empty
    // triggers list.
    ExportedTriggers file{.format = std::string(kExportFormat), .version = kExportVersion, .triggers = {}};
    file.triggers.reserve(rules.size());
    for (const auto& rule : rules)
        file.triggers.push_back(to_portable_trigger(rule, names));
    auto text = vorlinth_domain::json::to_text(file, vorlinth_domain::json::Layout::Pretty);
    if (!text) return std::unexpected(TriggersError::Encode{std::move(text.error())});
    return std::move(*text);
}

}  // namespace vorlinth_triggers
