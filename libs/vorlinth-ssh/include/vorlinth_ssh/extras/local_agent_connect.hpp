#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <utility>

#include "vorlinth_ssh/auth/agent_client.hpp"
#include "vorlinth_ssh/runtime.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// An open connection to the local agent, as a plain byte stream for a relay.
class LocalAgentStream {
public:
    LocalAgentStream() = default;
    explicit LocalAgentStream(int fd) : fd_(fd) {}
    LocalAgentStream(LocalAgentStream&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    LocalAgentStream& operator=(LocalAgentStream&& other) noexcept;
    ~LocalAgentStream();
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// Reaches the local agent for a forwarded agent channel. The attempt runs on
// the runtime's blocking pool, so the session that asked never waits on it;
// each backend gets `timeout`. "auto" tries the OpenSSH agent, then Pageant,
// and names both failures when neither answers.
asio::awaitable<std::expected<LocalAgentStream, SshError>> connect_local_agent(
    Runtime& runtime, SshAgentBackend backend, AgentEndpoints endpoints,
    std::chrono::milliseconds timeout = agent_connect_timeout);

}  // namespace vorlinth_ssh
