/*
 * Runs one step of the trigger engine: it takes what sessions and transfers have gathered since
 * the last step, turns it into one context per session, and has the rules evaluated against those
 * contexts. Per-session input is held in a list that shares its index with the sessions and the
 * metrics rows until the contexts are built. Transfer notices then join a context of their host or
 * get one of their own. Each firing is matched back to its context by session id and handed to the
 * host to act on. Input is taken even when no rule is enabled, so it does not pile up.
 */
#include "vorlinth_triggers/trigger_engine.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "vorlinth_triggers/command_tracking.hpp"
#include "vorlinth_triggers/evaluation.hpp"

namespace vorlinth_triggers {

namespace {

using vorlinth_domain::Uuid;

// The pointer leads into the caller's span and is good only as long as those hosts stay in place.
const vorlinth_domain::Host* find_engine_host(std::span<const vorlinth_domain::Host> hosts, const Uuid& id) {
    const auto found = std::ranges::find(hosts, id, &vorlinth_domain::Host::id);
    return found == hosts.end() ? nullptr : &*found;
}

// Once per connection, again after a reconnection and again when the
// detected family changes while connected.
std::optional<std::string> newly_known_os(TriggerState& state, const EngineSession& session, const TriggerHost& host) {
    if (!session.host_id) return std::nullopt;
    if (session.state != ConnectionState::Connected) {
        // Forgetting the entry here is what makes the same family count as new after a
        // reconnection.
        state.reported_host_os.erase(session.session_id);
        return std::nullopt;
    }
    std::optional<std::string> family = host.host_os_family(*session.host_id);
    // An unknown family leaves the entry alone, so a detection that drops out and returns with the
    // same answer is not reported twice.
    if (!family || family->empty()) return std::nullopt;
    // A first "linux" is inserted and reported, a second "linux" gives none, and a change to
    // "freebsd" replaces the entry and is reported.
    auto [entry, fresh] = state.reported_host_os.try_emplace(session.session_id, *family);
    if (!fresh && entry->second == *family) return std::nullopt;
    entry->second = *family;
    return family;
}

// What the step took of one session, before the contexts are built.
struct TakenSessionInput {
    std::vector<std::string> lines;
    std::optional<FinishedCommand> finished;
    std::vector<std::string> forward_failures;
    std::optional<std::string> newly_known_os;
};

TriggerContext session_context(const EngineSession& session, TakenSessionInput taken, const SessionMetricsRow& row,
                               const TriggerHost& host, Instant now) {
    TriggerContext context;
    // Without a connection or any output yet there is no idle time to measure, and idle_known
    // tells that apart from zero seconds.
    if (session.state == ConnectionState::Connected && session.last_output) {
        context.idle_known = true;
        context.idle_seconds = whole_seconds_between(*session.last_output, now);
    }
    context.cpu = row.cpu;
    context.memory = row.memory;
    context.disk = row.disk;
    // Needs both directions, since a sum with one unknown would read too low. Rates of 1,000,000
    // and 250,000 give 1,250,000 * 8 / 1,000,000 = 10.
    if (row.receive && row.transmit) context.network = (*row.receive + *row.transmit) * 8.0 / 1'000'000.0;
    context.groups = host_group_chain(session.host_id, host.hosts(), host.groups());
    context.terminal_title = std::string(session.title);
    context.endpoint = std::string(session.endpoint);
    context.output_lines = std::move(taken.lines);
    context.forward_failures = std::move(taken.forward_failures);
    context.newly_known_os = std::move(taken.newly_known_os);
    if (taken.finished) {
        context.finished_command = std::move(taken.finished->command);
        context.command_seconds = taken.finished->seconds;
    }
    context.session_id = session.session_id;
    context.host_id = session.host_id;
    context.state = session.state;
    return context;
}

}  // namespace

// Walks from the given group up through its parents, nearest first. A group already in the chain
// ends the walk, so parents that form a loop, A to B to A, give A, B; the length limit bounds it
// as well. An id is added before its group is looked up, so one without a group still appears as
// the last entry.
std::vector<Uuid> group_chain(std::optional<Uuid> group, std::span<const vorlinth_domain::Group> groups) {
    std::vector<Uuid> chain;
    while (group && chain.size() < kGroupChainLimit && std::ranges::find(chain, *group) == chain.end()) {
        chain.push_back(*group);
        const auto found = std::ranges::find(groups, *group, &vorlinth_domain::Group::id);
        if (found == groups.end()) break;
        group = found->parent_id;
    }
    return chain;
}

std::vector<Uuid> host_group_chain(const std::optional<Uuid>& host, std::span<const vorlinth_domain::Host> hosts,
                                   std::span<const vorlinth_domain::Group> groups) {
    if (!host) return {};
    const vorlinth_domain::Host* found = find_engine_host(hosts, *host);
    if (found == nullptr) return {};
    return group_chain(found->group_id, groups);
}

void attach_transfer_notices(std::vector<TriggerContext>& contexts, std::vector<TransferNotice> notices,
                             std::span<const vorlinth_domain::Host> hosts,
                             std::span<const vorlinth_domain::Group> groups) {
    for (TransferNotice& notice : notices) {
        // The first connected context of the host takes the notice, so a host with several
        // sessions gets it once, not once per session.
        const auto joined = std::ranges::find_if(contexts, [&](const TriggerContext& context) {
            return context.host_id == notice.host_id && context.state == ConnectionState::Connected;
        });
        if (joined != contexts.end()) {
            joined->transfers.push_back({.done = notice.done, .message = std::move(notice.message)});
            continue;
        }
        const vorlinth_domain::Host* host = find_engine_host(hosts, notice.host_id);
        TriggerContext& context = contexts.emplace_back();
        context.groups = host_group_chain(notice.host_id, hosts, groups);
        context.terminal_title = "SFTP · " + (host ? host->name : std::string());
        context.endpoint = host ? host->address : std::string();
        context.transfers.push_back({.done = notice.done, .message = std::move(notice.message)});
        // With no session to name, the host id stands in as session id; the step later finds the
        // context of a firing by this field.
        context.session_id = notice.host_id;
        context.host_id = notice.host_id;
        // Being marked connected lets a later notice for the same host join this context instead
        // of adding another.
        context.state = ConnectionState::Connected;
        context.host_context = true;
    }
}

EngineStep run_trigger_engine(TriggerState& state, TriggerHost& host, const TriggerClock& clock) {
    ensure_triggers_loaded(state, clock);
    const bool enabled = any_rule_enabled(state.store);
    // This span is used until the contexts are built, so the host's session list must not be
    // resized by the host calls made in between.
    const std::span<EngineSession> sessions = host.engine_sessions();
    std::vector<TakenSessionInput> taken(sessions.size());
    for (std::size_t i = 0; i < sessions.size(); ++i)
        if (sessions[i].output_lines) taken[i].lines = take_output_lines(*sessions[i].output_lines);
    flush_trigger_history_when_due(state, clock);
    // Handled whether or not a rule is enabled, in arrival order.
    for (const ScriptCompletion& completion : state.script_completions.take_waiting())
        host.handle_script_completion(state, completion);
    for (const WebhookCompletion& completion : state.webhook_completions.take_waiting())
        host.handle_webhook_completion(state, completion);
    // One instant serves command detection, idle time and rule evaluation, so they agree within a
    // step.
    const Instant now = clock.monotonic_now();
    for (std::size_t i = 0; i < sessions.size(); ++i)
        taken[i].finished = detect_finished_commands(sessions[i], now);
    // The exchange leaves an empty list with the session, so each failure is seen by one step
    // only.
    for (std::size_t i = 0; i < sessions.size(); ++i)
        if (sessions[i].forward_failures) taken[i].forward_failures = std::exchange(*sessions[i].forward_failures, {});
    std::vector<TransferNotice> notices = host.take_transfer_notices();
    std::set<Uuid> open_ids;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        taken[i].newly_known_os = newly_known_os(state, sessions[i], host);
        open_ids.insert(sessions[i].session_id);
    }
    // A session that vanished without being seen disconnected would otherwise leave its entry
    // behind for good.
    std::erase_if(state.reported_host_os, [&](const auto& entry) { return !open_ids.contains(entry.first); });
    // The lines, failures and notices taken above are dropped here, so a rule enabled later does
    // not fire on old input.
    if (!enabled) {
        remember_connection_states(state.memory, sessions);
        return {};
    }
    const std::vector<SessionMetricsRow> rows =
        collect_session_metrics(sessions, host.monitors(), clock.monotonic_now());
    std::vector<TriggerContext> contexts;
    contexts.reserve(sessions.size() + notices.size());
    for (std::size_t i = 0; i < sessions.size(); ++i)
        contexts.push_back(session_context(sessions[i], std::move(taken[i]), rows[i], host, now));
    // Has to follow the session contexts, or the notices would find none to join.
    attach_transfer_notices(contexts, std::move(notices), host.hosts(), host.groups());
    const std::vector<TriggerFiring> firings =
        evaluate_trigger_rules(state.memory, state.store.triggers, contexts, now);
    for (const TriggerFiring& firing : firings) {
        const auto context = std::ranges::find(contexts, firing.session_id, &TriggerContext::session_id);
        if (context != contexts.end()) host.run_trigger_actions(state, firing, *context);
    }
    return {.frame_within_a_second = true};
}

}  // namespace vorlinth_triggers
