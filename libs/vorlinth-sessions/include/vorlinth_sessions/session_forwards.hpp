#pragma once

#include <asio/awaitable.hpp>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/session_event.hpp"
#include "vorlinth_ssh/chain/ssh_session.hpp"
#include "vorlinth_ssh/channels/forward_handle.hpp"
#include "vorlinth_ssh/channels/forward_spec.hpp"
#include "vorlinth_ssh/runtime.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_sessions {

// A forward a terminal session started: the rule's name, the handle whose
// end stops it, and the rule as it was when it started.
struct RunningForward {
    std::string name;
    vorlinth_ssh::ForwardHandle handle;
    vorlinth_domain::ForwardRule rule{};
};

// The spec of a stored rule: local and remote rules forward to their target
// host, "127.0.0.1" without one, and their target port, 0 without one (which
// validation refuses); dynamic rules carry no target.
vorlinth_ssh::ForwardSpec forward_spec_from_rule(const vorlinth_domain::ForwardRule& rule);

// The terminal lines of a rule's start, each ending with a carriage return and a
// line feed.
std::string forward_active_line(const vorlinth_domain::ForwardRule& rule);
std::string forward_failed_line(const vorlinth_domain::ForwardRule& rule, const std::string& error_text);

// Starts one rule on a connected session: validated, then a listener (local,
// dynamic) or the server's forwarding (remote; at most one per session).
// The failure's text in the UI's language otherwise.
asio::awaitable<std::expected<RunningForward, std::string>> start_rule_forward(
    vorlinth_ssh::Runtime& runtime, const vorlinth_ssh::SshSession& session, const vorlinth_domain::ForwardRule& rule);

// The same at the session's start, before its terminal opens: sends one
// Output line, and on failure a ForwardFailed too.
asio::awaitable<std::optional<RunningForward>> start_session_forward(vorlinth_ssh::Runtime& runtime,
                                                                     const vorlinth_ssh::SshSession& session,
                                                                     const vorlinth_domain::ForwardRule& rule,
                                                                     const SessionEventSender& events, GuiContext* gui);

// Starts every auto-start rule, one after the other in stored order; a
// failed rule never stops the next.
asio::awaitable<std::vector<RunningForward>> start_auto_forwards(vorlinth_ssh::Runtime& runtime,
                                                                 const vorlinth_ssh::SshSession& session,
                                                                 std::vector<vorlinth_domain::ForwardRule> rules,
                                                                 const SessionEventSender& events, GuiContext* gui);

}  // namespace vorlinth_sessions
