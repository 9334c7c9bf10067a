#include "vorlinth_sessions/forward_watch.hpp"

#include <algorithm>
#include <asio/experimental/awaitable_operators.hpp>
#include <string>
#include <utility>

#include "cancellable_sleep.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_sessions {

bool keep_forward(const ForwardCheck& check, const RunningForward& forward) {
    if (!forward.handle.is_finished()) return true;
    // A forward that ended with the session is no news.
    if (check.cancel.is_cancelled()) return true;
    send_session_event(
        check.events, check.gui,
        session_events::ForwardFailed{forward.name, std::string(vorlinth_i18n::translate(
                                                        vorlinth_i18n::current_language(), "도중에 끊겼습니다"))});
    return false;
}

void report_interrupted_forwards(std::vector<RunningForward>& forwards, const ForwardCheck& check) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < forwards.size(); ++i) {
        if (!keep_forward(check, forwards[i])) {
            RunningForward dropped = std::move(forwards[i]);
            continue;
        }
        if (kept != i) forwards[kept] = std::move(forwards[i]);
        ++kept;
    }
    forwards.erase(forwards.begin() + static_cast<std::ptrdiff_t>(kept), forwards.end());
}

namespace {

using vorlinth_domain::ForwardRule;

// How often a stopped forward is looked at while its port goes.
constexpr std::chrono::milliseconds kForwardStopPoll{20};

const ForwardRule* forward_rule_of(const std::vector<ForwardRule>& rules, const vorlinth_domain::Uuid& id) {
    const auto found = std::ranges::find(rules, id, &ForwardRule::id);
    return found == rules.end() ? nullptr : &*found;
}

// Stops the forward and waits, within the limit, until its task has let its
// port go: the rule's new form may want the same port, and a remote forward
// gives the session's one remote slot back only then.
asio::awaitable<void> stop_followed_forward(const vorlinth_ssh::ForwardHandle& handle,
                                            const vorlinth_ssh::CancellationToken& cancel) {
    handle.stop().cancel();
    const auto deadline = std::chrono::steady_clock::now() + kForwardStopLimit;
    while (!handle.is_finished() && std::chrono::steady_clock::now() < deadline)
        if (!co_await detail::sleep_unless_cancelled(kForwardStopPoll, cancel)) co_return;
}

// The ids of the rules before and now: the earlier ones in their order, then
// the new ones.
std::vector<vorlinth_domain::Uuid> followed_rule_ids(const std::vector<ForwardRule>& before,
                                                     const std::vector<ForwardRule>& now) {
    std::vector<vorlinth_domain::Uuid> ids;
    for (const auto& rule : before)
        ids.push_back(rule.id);
    for (const auto& rule : now)
        if (!forward_rule_of(before, rule.id)) ids.push_back(rule.id);
    return ids;
}

// Waits for the next of: a tick (while forwards run), the rules' change, the
// session's end. True for a change; none once the session ends.
asio::awaitable<std::optional<bool>> next_forward_watch_turn(bool ticking, ForwardRuleFollowing& following,
                                                             std::chrono::steady_clock::duration period,
                                                             const vorlinth_ssh::CancellationToken& cancel) {
    using namespace asio::experimental::awaitable_operators;
    const bool follows = following.changes && following.read && following.start;
    if (!follows) {
        if (!co_await detail::sleep_unless_cancelled(period, cancel)) co_return std::nullopt;
        co_return false;
    }
    if (!ticking) {
        if (!co_await following.changes->changed(cancel)) co_return std::nullopt;
        co_return true;
    }
    auto first = co_await (detail::sleep_unless_cancelled(period, cancel) || following.changes->changed(cancel));
    const bool went_well = first.index() == 0 ? std::get<0>(first) : std::get<1>(first);
    if (!went_well) co_return std::nullopt;
    co_return first.index() == 1;
}

}  // namespace

bool forward_serves_as(const ForwardRule& before, const ForwardRule& after) {
    return before.kind == after.kind && before.bind_host == after.bind_host && before.bind_port == after.bind_port &&
           before.target_host == after.target_host && before.target_port == after.target_port &&
           before.allow_non_loopback == after.allow_non_loopback;
}

asio::awaitable<void> follow_forward_rules(std::vector<RunningForward>& forwards, ForwardRuleFollowing& following,
                                           std::vector<ForwardRule> now, const ForwardCheck& check) {
    for (const auto& id : followed_rule_ids(following.rules, now)) {
        if (check.cancel.is_cancelled()) break;
        const ForwardRule* before = forward_rule_of(following.rules, id);
        const ForwardRule* after = forward_rule_of(now, id);
        if (before && after && *before == *after) continue;
        const auto running = std::ranges::find(forwards, id, [](const RunningForward& f) { return f.rule.id; });
        if (running != forwards.end() && after && after->auto_start && forward_serves_as(running->rule, *after)) {
            running->name = after->name;
            running->rule = *after;
            continue;
        }
        if (running != forwards.end()) {
            const auto at = running - forwards.begin();
            co_await stop_followed_forward(forwards[static_cast<std::size_t>(at)].handle, check.cancel);
            forwards.erase(forwards.begin() + at);
        }
        if (!after || !after->auto_start || check.cancel.is_cancelled()) continue;
        const ForwardRule rule = *after;
        auto started = co_await following.start(rule);
        if (started) {
            forwards.push_back(std::move(*started));
        } else {
            send_session_event(check.events, check.gui, session_events::ForwardFailed{rule.name, started.error()});
        }
    }
    following.rules = std::move(now);
}

asio::awaitable<void> watch_session_forwards(SessionEventSender events, std::vector<RunningForward> forwards,
                                             vorlinth_ssh::CancellationToken cancel, std::shared_ptr<GuiContext> gui,
                                             ForwardRuleFollowing following,
                                             std::chrono::steady_clock::duration period) {
    const ForwardCheck check{cancel, std::move(events), gui.get()};
    const bool follows = following.changes && following.read && following.start;
    while (!cancel.is_cancelled()) {
        report_interrupted_forwards(forwards, check);
        if (forwards.empty() && !follows) break;
        const auto turn = co_await next_forward_watch_turn(!forwards.empty(), following, period, cancel);
        if (!turn) break;
        if (!*turn) continue;
        if (auto now = following.read()) co_await follow_forward_rules(forwards, following, std::move(*now), check);
    }
    // Dropping the handles in order stops the forwards that are left.
    while (!forwards.empty())
        forwards.erase(forwards.begin());
}

}  // namespace vorlinth_sessions
