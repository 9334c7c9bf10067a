// The rule editor's decisions over plain data: its choice lists, the
// monitoring coverage of a scope, the bounds a shown rule is held to, the
// address and pattern checks, the script approval and the footer's three
// requests.
#include "vorlinth_desktop/triggers/trigger_editor_model.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/triggers/trigger_actions.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_triggers/history_summary.hpp"
#include "vorlinth_triggers/output_pattern.hpp"
#include "vorlinth_triggers/trigger_engine.hpp"

namespace vorlinth_desktop {

namespace vt = vorlinth_triggers;

// Turns plain values into what the rule editor shows, and edits rules in place. The list builders
// pair a value with its label, and the checks answer with a flag or an optional text in which no
// value means nothing to object to. Refusals and approval texts come back as Korean source text,
// while the send target labels are already translated. The bounds function reports whether it
// changed the rule it was given. The last three functions take an index into the stored rules and
// do nothing when it is out of range; of these, only the test run goes through the app.
std::vector<ScopeChoice> trigger_scope_choices(std::span<const vorlinth_domain::Host> hosts,
                                               std::span<const vorlinth_domain::Group> groups) {
    std::vector<ScopeChoice> choices;
    // Two fixed entries come before the groups and hosts, so 3 groups and 5 hosts make 10 choices.
    choices.reserve(2 + groups.size() + hosts.size());
    const auto add = [&](vt::Scope scope) {
        // The label has to be made before the scope is moved into the choice on the next line; the
        // two cannot be merged into one call that moves first.
        std::string label = vt::scope_label(scope, hosts, groups);
        choices.push_back({std::move(scope), std::move(label)});
    };
    // These two are added without looking at the data, so the list has entries even when there are
    // no groups or hosts.
    add(vt::Scope{vt::Scope::All{}});
    add(vt::Scope{vt::Scope::Local{}});
    for (const auto& group : groups)
        add(vt::Scope{vt::Scope::Group{group.id}});
    for (const auto& host : hosts)
        add(vt::Scope{vt::Scope::Host{host.id}});
    return choices;
}

std::vector<SendTargetChoice> trigger_send_target_choices(std::span<const vorlinth_domain::Host> hosts) {
    std::vector<SendTargetChoice> choices;
    choices.reserve(1 + hosts.size());
    // The terminal that raised the event comes first, so there is a target to pick with no saved
    // host at all.
    choices.push_back({vt::SendTarget{vt::SendTarget::Same{}}, vorlinth_i18n::translate_current("이벤트가 난 터미널")});
    for (const auto& host : hosts)
        choices.push_back({vt::SendTarget{vt::SendTarget::Host{host.id}}, host.name});
    return choices;
}

std::string send_target_label(const vt::SendTarget& target, std::span<const SendTargetChoice> choices) {
    // A rule can still name a host that is not in the list. Nothing then compares equal, and the
    // label says that the host was not found rather than staying empty.
    const auto found = std::ranges::find_if(choices, [&](const SendTargetChoice& c) { return c.target == target; });
    if (found != choices.end()) return found->label;
    return vorlinth_i18n::translate_current("호스트를 찾을 수 없습니다");
}

namespace {

// Tries the scope kinds one after another. A group covers a host anywhere below it, because the
// host's whole chain of groups is searched and not just its direct group.
bool coverage_scope_covers(const vt::Scope& scope, const vorlinth_domain::Uuid& host,
                           std::span<const vorlinth_domain::Host> hosts,
                           std::span<const vorlinth_domain::Group> groups) {
    if (scope.get_if<vt::Scope::All>()) return true;
    if (const auto* one = scope.get_if<vt::Scope::Host>()) return one->id == host;
    if (const auto* group = scope.get_if<vt::Scope::Group>()) {
        // The engine's chain: it stops at a loop, a missing group or 33 links,
        // so a looping chain covers only the groups on it.
        const auto chain = vt::host_group_chain(host, hosts, groups);
        return std::ranges::find(chain, group->id) != chain.end();
    }
    return false;  // local covers no saved host
}

}  // namespace

// Counts hosts, not sessions: targets are the distinct connected hosts the scope covers, and
// collecting is the part of them with a fresh sample, so it cannot exceed targets. Two tabs on one
// covered host and one tab on another make 2 targets.
MonitoringCoverage monitoring_coverage(std::span<const CoverageSession> sessions,
                                       std::span<const vorlinth_domain::Host> hosts,
                                       std::span<const vorlinth_domain::Group> groups,
                                       const vt::MonitorSource& monitors, vt::Instant now, const vt::Scope& scope) {
    std::vector<vorlinth_domain::Uuid> seen;
    MonitoringCoverage coverage;
    for (const auto& session : sessions) {
        // Skipped before the host is marked as seen, so a closed tab does not hide a connected tab
        // on the same host.
        if (!session.host_id || !session.connected) continue;
        if (std::ranges::find(seen, *session.host_id) != seen.end()) continue;
        // Marked before the scope is tested, so a host outside the scope is also looked up just
        // once, however many tabs it has.
        seen.push_back(*session.host_id);
        if (!coverage_scope_covers(scope, *session.host_id, hosts, groups)) continue;
        ++coverage.targets;
        // The order of the tests below matters: latest may be read only once the snapshot and its
        // latest sample are known to exist. A sample whose age is exactly the limit still counts
        // as fresh.
        const auto snapshot = monitors.read_monitor_snapshot(*session.host_id);
        if (snapshot && snapshot->collecting && snapshot->latest &&
            vt::whole_seconds_between(snapshot->latest->taken_at, now) <= vt::kFreshSampleSeconds)
            ++coverage.collecting;
    }
    return coverage;
}

// Reduces the app's sessions to the two facts the count needs and hands them to the overload
// above. The monitors and the clock are dereferenced here, so both must be set up before this is
// called.
MonitoringCoverage monitoring_coverage(const DesktopApp& app, const vt::Scope& scope) {
    std::vector<CoverageSession> sessions;
    sessions.reserve(app.session_registry.sessions.size());
    // A local session is passed on without a host id, even if it carries one, which is how the
    // count comes to leave it out.
    for (const auto& session : app.session_registry.sessions)
        sessions.push_back({.host_id = session.is_local ? std::nullopt : session.host_id,
                            .connected = session.status == vorlinth_sessions::SessionState::Connected});
    return monitoring_coverage(sessions, app.vault_view.hosts, app.vault_view.groups, *app.trigger_monitors,
                               app.trigger_clock->monotonic_now(), scope);
}

namespace {

// Clamps the value in place and tells whether it had to change. With bounds 10 to 86,400, a 5
// becomes 10 and gives true, while a 10 stays and gives false.
template <class T>
bool editor_hold(T& value, T lo, T hi) {
    T held = value;
    if constexpr (std::is_floating_point_v<T>) {
        // This has to come before the clamp: comparisons with NaN are false, so std::clamp would
        // hand it back unchanged.
        if (std::isnan(held)) held = lo;  // a number nobody can read shows as the floor
    }
    held = std::clamp(held, lo, hi);
    // NaN is unequal to any number, so replacing it with the floor is reported as a change as
    // well.
    if (held == value) return false;
    value = held;
    return true;
}

// The length before and after is enough to detect a change, since the cut only takes bytes off the
// end.
bool editor_cut(std::string& text, std::size_t bound) {
    const std::size_t before = text.size();
    vorlinth_domain::cut_utf8_to_bytes(text, bound);
    return text.size() != before;
}

}  // namespace

bool hold_rule_to_editor_bounds(vt::Trigger& rule) {
    // Gathered with |=, which runs each call. A short-circuiting || would leave the fields after
    // the first changed one out of bounds.
    bool changed = false;
    using C = vt::Condition;
    // The condition holds one alternative at a time, so at most one of the get_if tests below
    // finds something and the others do nothing.
    auto& value = rule.condition.value;
    if (auto* output = std::get_if<C::Output>(&value)) changed |= editor_cut(output->pattern, vt::limits::kPatternMaxBytes);
    // From ten seconds to one day. The type is spelled out because the int literals would
    // otherwise conflict with the field's unsigned type when the template argument is deduced.
    if (auto* idle = std::get_if<C::Idle>(&value)) changed |= editor_hold<std::uint32_t>(idle->seconds, 10, 86'400);
    if (auto* command = std::get_if<C::CommandFinished>(&value))
        changed |= editor_hold<std::uint32_t>(command->min_seconds, 1, 86'400);
    // The three usage thresholds are percentages: 250 becomes 100, and 0 or NaN becomes 1.
    if (auto* cpu = std::get_if<C::Cpu>(&value)) changed |= editor_hold(cpu->above, 1.0f, 100.0f);
    if (auto* memory = std::get_if<C::Memory>(&value)) changed |= editor_hold(memory->above, 1.0f, 100.0f);
    if (auto* disk = std::get_if<C::Disk>(&value)) changed |= editor_hold(disk->above, 1.0f, 100.0f);
    if (auto* network = std::get_if<C::Network>(&value))
        changed |= editor_hold(network->above_mbps, 0.1f, 100'000.0f);
    // The sustain row is shown for metric conditions only; elsewhere the
    // stored value is not the editor's to touch.
    if (vt::is_metric_condition(rule.condition.kind()))
        changed |= editor_hold<std::uint32_t>(rule.sustain_secs, 0, vt::limits::kSustainMaxSecs);
    // From here on the fields belong to the rule itself and are held whatever its condition is.
    changed |= editor_hold<std::uint32_t>(rule.cooldown_secs, 0, vt::limits::kCooldownMaxSecs);
    changed |= editor_cut(rule.actions.send, vt::limits::kSendMaxBytes);
    changed |= editor_cut(rule.actions.webhook, vt::limits::kWebhookMaxBytes);
    return changed;
}

// An empty or blank field is not an error. Otherwise the address must fit the byte limit and begin
// with one of the two schemes; nothing after the scheme is looked at.
bool webhook_address_is_wrong(std::string_view webhook) {
    const std::string_view address = vorlinth_domain::trim_ws(webhook);
    if (address.empty()) return false;
    // Measured after trimming, so blanks around the address do not count here, although they do
    // count when the stored text is cut to the same limit.
    if (address.size() > vt::limits::kWebhookMaxBytes) return true;
    return !address.starts_with("https://") && !address.starts_with("http://");
}

// Finds errors by compiling the pattern with the rule's own regex and case settings and passing on
// the compiler's message. Trimming only decides whether the pattern is blank; it is compiled with
// its blanks kept.
std::optional<std::string> output_pattern_error(const vt::Condition::Output& output) {
    if (vorlinth_domain::trim_ws(output.pattern).empty()) return std::nullopt;
    auto compiled = vt::compile_output_pattern(output.pattern, output.regex, output.case_sensitive);
    if (const auto* error = compiled.error()) return error->message;
    return std::nullopt;
}

// Choosing the kind the rule already has keeps the values typed so far. Another kind replaces the
// whole condition with that kind's defaults and leaves the rest of the rule, such as its sustain
// time, alone.
void choose_condition_kind(vt::Trigger& rule, vt::ConditionKind kind) {
    if (rule.condition.kind() == kind) return;
    rule.condition = vt::default_condition_for_kind(kind);
}

// No value means that the kind can be used on a local terminal. Otherwise the text gives one of
// two reasons, with metric kinds separated from those that need an SSH connection.
std::optional<std::string_view> local_scope_refusal(vt::ConditionKind kind) {
    if (vt::applies_to_local_terminals(kind)) return std::nullopt;
    if (vt::is_metric_condition(kind)) return "로컬 터미널은 모니터링 수집 대상이 아니라 이 조건을 쓸 수 없습니다";
    return "SSH 연결에만 있는 조건이라 로컬 터미널에서는 쓸 수 없습니다";
}

void set_script_action(vt::Actions& actions, bool on) {
    // Without this return, switching on a script that is already on would replace it with an empty
    // one and lose its settings and approval.
    if (on == actions.script.has_value()) return;
    if (on)
        actions.script = vt::Script{};
    else
        actions.script.reset();
}

// An approval is made of the file's digest and the interpreter, so both are cleared together;
// neither may outlive the other.
void clear_script_approval(vt::Script& script) {
    script.approved_sha256.clear();
    script.approved_interpreter.reset();
}

// The two interpreter texts contain {0}, which the caller has to fill in. The switch has no
// default, so a compiler can point out a state added later without a text.
std::string_view script_approval_text(vt::ScriptApproval approval) {
    switch (approval) {
        case vt::ScriptApproval::Missing:
            return "파일을 찾을 수 없습니다.";
        case vt::ScriptApproval::TooLarge:
            return "파일이 너무 큽니다 — 스크립트는 256 KiB 까지입니다.";
        case vt::ScriptApproval::InterpreterMissing:
            return "해석기를 찾을 수 없습니다: {0}";
        case vt::ScriptApproval::InterpreterRefused:
            return "이 해석기로는 실행할 수 없습니다: {0}";
        case vt::ScriptApproval::NotApproved:
            return "승인 필요 — 내용을 확인한 뒤 승인하세요.";
        case vt::ScriptApproval::Changed:
            return "파일이 바뀌었습니다 — 다시 승인할 때까지 실행하지 않습니다.";
        case vt::ScriptApproval::InterpreterChanged:
            return "해석기가 바뀌었습니다 — 다시 승인할 때까지 실행하지 않습니다.";
        case vt::ScriptApproval::Approved:
            return "승인됨";
    }
    // Reached only by a value outside the listed states.
    return "";
}

namespace {

// Characters that show nothing or turn the text around: written out, so
// that what reads as one thing cannot run as another.
bool script_view_hidden(char32_t c) {
    // Line feeds and tabs need their own treatment, so the caller must deal with them before
    // asking here.
    return vorlinth_domain::is_control(c) || c == 0xAD || c == 0x061C || c == 0x180E ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE007F);
}

bool script_view_wide(char32_t c) {
    // Judges the width by whole ranges: a Hangul syllable such as U+AC00 takes 2 columns and a
    // Latin letter 1. A wide character left out of these ranges would count as 1 and let its row
    // run past the edge.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

// Decodes the script one step at a time and gives each piece to put, which breaks rows at the
// column limit. Bytes that are not valid UTF-8 and hidden characters are spelled out instead of
// dropped, so each leaves a visible mark. Empty input gives one empty row.
std::vector<std::string> script_view_rows(std::string_view bytes, std::size_t columns) {
    // A floor of 8 gives an escape such as <U+200B> room on one row, and keeps a column count of 0
    // from putting each piece on its own row.
    columns = std::max<std::size_t>(columns, 8);
    std::vector<std::string> rows(1);
    std::size_t used = 0;
    const auto put = [&](std::string_view text, std::size_t width) {
        // A piece is not split across rows: with 8 columns and 7 used, a wide character would
        // reach 9 and so opens a new row. The test for used > 0 lets a piece wider than the limit
        // stay on an empty row instead of leaving a blank one above it.
        if (used > 0 && used + width > columns) {
            rows.emplace_back();
            used = 0;
        }
        rows.back() += text;
        used += width;
    };
    while (!bytes.empty()) {
        const vorlinth_domain::Utf8Step step = vorlinth_domain::next_utf8(bytes, 0);
        if (!step.valid) {
            // Each invalid byte is written on its own, so a byte of 255 shows as <FF> and takes 4
            // columns. The cast to unsigned char keeps high bytes from being formatted as negative
            // numbers.
            for (std::size_t i = 0; i < step.length; ++i) {
                const std::string shown = fmt::format("<{:02X}>", static_cast<unsigned char>(bytes[i]));
                put(shown, shown.size());
            }
            bytes.remove_prefix(step.length);
            continue;
        }
        const char32_t c = step.scalar;
        // Taken before the prefix is removed. It views the script's own memory, so it stays valid
        // while bytes moves on, and the carriage return test below can then look at what follows.
        const std::string_view raw = bytes.substr(0, step.length);
        bytes.remove_prefix(step.length);
        // Line feeds, tabs and carriage returns before a line feed are handled ahead of the hidden
        // test. A lone carriage return goes on to that test.
        if (c == '\n') {
            rows.emplace_back();
            used = 0;
        } else if (c == '\r' && bytes.starts_with('\n')) {
            // The usual end of a line of a file written elsewhere.
        } else if (c == '\t') {
            // Tab stops lie every 4 columns but not beyond the row's end. With 5 columns used the
            // tab adds 3 spaces and reaches 8; with 9 used of 10 it adds 1. On a full row nothing
            // is left to fill, so 4 spaces go to the next row.
            const std::size_t to = std::min((used / 4 + 1) * 4, columns);
            put(std::string(to > used ? to - used : 4, ' '), to > used ? to - used : 4);
        } else if (script_view_hidden(c)) {
            // At least four hex digits, so U+AD shows as <U+00AD>. The result is plain ASCII,
            // which is why its byte count serves as its width.
            const std::string shown = fmt::format("<U+{:04X}>", static_cast<std::uint32_t>(c));
            put(shown, shown.size());
        } else {
            put(raw, script_view_wide(c) ? 2 : 1);
        }
    }
    // A final line break ends the last line rather than starting another.
    if (rows.size() > 1 && rows.back().empty()) rows.pop_back();
    return rows;
}

// Shows the first 16 characters; a shorter digest is taken whole without an error. Two digests
// that differ only later get the same label, so it cannot serve to compare them.
std::string script_digest_label(std::string_view digest) {
    return "SHA-256 " + std::string(digest.substr(0, 16)) + "\u2026";
}

// Puts the copy directly after its original, selects it and asks for it to be scrolled into view.
// Does nothing once the store holds the largest number of rules.
void duplicate_trigger_rule(vt::TriggerState& state, std::size_t index, vorlinth_i18n::UiLanguage language) {
    auto& rules = state.store.triggers;
    if (index >= rules.size() || rules.size() >= vt::limits::kMaxRules) return;
    // A full copy, not a reference: the insertion below can move the vector's elements and would
    // leave a reference dangling.
    vt::Trigger copy = rules[index];
    // The selection and the history's rule filter go by id, so the copy needs one of its own to be
    // told apart from the original.
    copy.id = vorlinth_domain::Uuid::new_v4();
    copy.name = vorlinth_i18n::translate_fmt(language, "{0} 사본", rules[index].name);
    // Read before the copy is moved into the list.
    state.selected_rule = copy.id;
    state.reveal_selected_rule = true;
    rules.insert(rules.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(copy));
}

// Later rules move up by one, so an index kept from before the call names another rule afterwards.
// The selection is dropped whichever rule it named.
void delete_trigger_rule(vt::TriggerState& state, std::size_t index) {
    auto& rules = state.store.triggers;
    if (index >= rules.size()) return;
    rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(index));
    state.selected_rule.reset();
}

// Goes straight to the rule's actions without testing its condition, so they run now rather than
// when the event occurs.
void test_run_trigger_rule(DesktopApp& app, std::size_t index) {
    const auto& rules = app.triggers.store.triggers;
    if (index >= rules.size()) return;
    // Names the rule by id rather than by index. No session raised this event, so the firing and
    // the context both carry a default Uuid.
    const vt::TriggerFiring firing{.detail = vorlinth_i18n::translate_current("시험 실행"),
                                   .event = std::string(vt::kTestRunEvent),
                                   .rule_id = rules[index].id,
                                   .session_id = vorlinth_domain::Uuid{}};
    vt::TriggerContext context;
    context.terminal_title = vorlinth_i18n::translate_current(vt::kTestRunTerminal);
    context.session_id = vorlinth_domain::Uuid{};
    run_trigger_actions(app, firing, context);
}

}  // namespace vorlinth_desktop
