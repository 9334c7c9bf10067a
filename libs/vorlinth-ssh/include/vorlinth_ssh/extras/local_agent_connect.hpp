#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <utility>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_ssh/auth/agent_client.hpp"
#include "vorlinth_ssh/runtime.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// An open connection to the local agent, as a plain byte stream for a relay.
class LocalAgentStream {
public:
    LocalAgentStream() = default;
    explicit LocalAgentStream(vorlinth_domain::UniqueFd fd) : fd_(std::move(fd)) {}
    int fd() const { return fd_.get(); }
    // Hands the descriptor to a new owner (an Asio socket).
    [[nodiscard]] int release() { return fd_.release(); }

private:
    vorlinth_domain::UniqueFd fd_;
};

// Reaches the local agent for a forwarded agent channel. The attempt runs on
// the runtime's blocking pool, so the session that asked never waits on it;
// each backend gets `timeout`. "auto" tries the OpenSSH agent, then Pageant,
// and names both failures when neither answers.
asio::awaitable<std::expected<LocalAgentStream, SshError>> connect_local_agent(
    Runtime& runtime, SshAgentBackend backend, AgentEndpoints endpoints,
    std::chrono::milliseconds timeout = agent_connect_timeout);

}  // namespace vorlinth_ssh
