#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_sessions/forward_rule_changes.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/session_event.hpp"
#include "vorlinth_sessions/session_forwards.hpp"
#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_sessions {

inline constexpr std::chrono::seconds kForwardWatchPeriod{2};

// What one check of the forwards reports to.
struct ForwardCheck {
    vorlinth_ssh::CancellationToken cancel;
    SessionEventSender events;
    GuiContext* gui = nullptr;
};

// Keeps a forward whose task still runs, and any forward once the session is
// closing; otherwise reports it ("dropped midway") and lets it go.
bool keep_forward(const ForwardCheck& check, const RunningForward& forward);

// One check over the list, in order: the forwards that keep_forward lets go
// are dropped where they are found, the others keep their order.
void report_interrupted_forwards(std::vector<RunningForward>& forwards, const ForwardCheck& check);

// How long a stopped forward may take to let its port go (a remote one asks
// the server) before the rule's new form is started anyway.
inline constexpr std::chrono::seconds kForwardStopLimit{10};

// What lets the watch follow the host's rules while the session lives: the
// screen's word that they changed, the rules as last read (the ones the
// session started with), a fresh read of them and the start of one rule on
// the session (the rule lives while its start is awaited).
struct ForwardRuleFollowing {
    std::shared_ptr<ForwardRuleChanges> changes;
    std::vector<vorlinth_domain::ForwardRule> rules;
    std::function<std::optional<std::vector<vorlinth_domain::ForwardRule>>()> read;
    std::function<asio::awaitable<std::expected<RunningForward, std::string>>(const vorlinth_domain::ForwardRule&)>
        start;
};

// Whether a running forward of `before` serves as `after` asks: the same
// listener and target (a new name alone is taken in place).
bool forward_serves_as(const vorlinth_domain::ForwardRule& before, const vorlinth_domain::ForwardRule& after);

// Brings the running forwards in line with the rules as they now stand, for
// each rule made, changed or deleted since `following.rules`: a deleted
// rule's forward stops, and so does a changed one's (waiting up to
// kForwardStopLimit for its port to go), whose new form then starts when it
// starts with the session; so does a new rule that does. A rule that only
// got a new name keeps its forward. A start that fails is reported
// (ForwardFailed); nothing goes to the terminal, whose screen belongs to the
// shell by now.
asio::awaitable<void> follow_forward_rules(std::vector<RunningForward>& forwards, ForwardRuleFollowing& following,
                                           std::vector<vorlinth_domain::ForwardRule> now, const ForwardCheck& check);

// Owns a session's forwards from their start to the session's end: checks
// them at once and then every `period` while any is left, follows the host's
// rules each time `following` hears they changed (while it is set, the watch
// lasts as long as the session), and drops (stops) the remaining forwards
// when `cancel` fires.
asio::awaitable<void> watch_session_forwards(SessionEventSender events, std::vector<RunningForward> forwards,
                                             vorlinth_ssh::CancellationToken cancel, std::shared_ptr<GuiContext> gui,
                                             ForwardRuleFollowing following = {},
                                             std::chrono::steady_clock::duration period = kForwardWatchPeriod);

}  // namespace vorlinth_sessions
