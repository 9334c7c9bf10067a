#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "vorlinth_domain/error_cause.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_sessions {

// The hop of a jump chain that failed: its place (counted from 1), its
// host's name and its own error's English words, without the chain's.
struct FailedHop {
    std::size_t place = 0;
    std::string host;
    std::string message;

    friend bool operator==(const FailedHop&, const FailedHop&) = default;
};

// What a failed connection leaves for the session's screen.
struct ConnectionFailure {
    std::string user_text;        // in the current UI language
    std::string message;          // the error's own English text
    std::string detail;           // message, a line feed, the English summary
    bool retryable = false;       // an automatic reconnect may help
    bool needs_decision = false;  // waits for the user (an unknown host key); never retried
    // The hop whose password login the server refused: the user's next
    // attempt asks for that password instead of using the stored one.
    std::optional<vorlinth_domain::Uuid> refused_password_host{};
    // Set when the connection went through jump hosts and one hop failed:
    // the card names it, since the session shows the destination's address.
    std::optional<FailedHop> failed_hop{};
    // The user's text says itself what to look at (a known_hosts that
    // another user could change, and what let them): the card shows it
    // rather than the explanation its English words would find, which would
    // send the user to the server's administrator.
    bool user_text_explains = false;

    friend bool operator==(const ConnectionFailure&, const ConnectionFailure&) = default;
};

// A failure before anything was connected (host resolution, identities,
// credentials): the user's text in all three places, neither flag.
ConnectionFailure failure_before_connecting(std::string user_text);

struct FailureFlags {
    bool retryable = false;
    bool needs_decision = false;

    friend bool operator==(const FailureFlags&, const FailureFlags&) = default;
};

// Of an SSH error (a jump hop's failure judged by its own error): time-outs,
// network and name failures and a shell that closed are retryable, and so
// is a transport failure whose summary is a name, time-out or network
// failure; an unknown host key needs a decision.
FailureFlags failure_flags(const vorlinth_ssh::SshError& error);

// Any other error: the flags of the SSH error an I/O error wraps, else
// neither (the local, elevated and serial sessions' errors).
FailureFlags failure_flags(vorlinth_domain::ErrorView error);

// The innermost hop a jump chain's error names, the one whose own error
// ended the chain; none for a direct connection's error.
std::optional<FailedHop> failed_chain_hop(const vorlinth_ssh::SshError& error);

// What a worker sends with Failed: the error's English message, the
// message and the English summary as the detail, the user's text in the
// current UI language, the flags and the jump chain's failed hop, and
// whether the user's text explains itself.
ConnectionFailure connection_error_text(vorlinth_domain::ErrorView error);

}  // namespace vorlinth_sessions
