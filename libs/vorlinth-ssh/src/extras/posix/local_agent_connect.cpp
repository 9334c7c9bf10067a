#include "vorlinth_ssh/extras/local_agent_connect.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <asio/post.hpp>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "../../hand_off.hpp"
#include "auth/agent_socket.hpp"

namespace vorlinth_ssh {

namespace {

using Result = std::expected<LocalAgentStream, SshError>;

Result connect_one(SshAgentBackend backend, const AgentEndpoints& endpoints, std::chrono::milliseconds timeout) {
    std::string label(agent_backend_label(backend));
    const auto& socket = backend == SshAgentBackend::Pageant ? endpoints.pageant : endpoints.openssh;
    if (!socket)
        return std::unexpected(SshError::agent_unavailable(
            label, backend == SshAgentBackend::Pageant ? "Pageant not found" : "SSH_AUTH_SOCK is not set"));
    auto fd = detail::connect_agent_socket(*socket, timeout);
    if (!fd) return std::unexpected(SshError::agent_unavailable(label, fd.error()));
    return LocalAgentStream(std::move(*fd));
}

Result connect_blocking(SshAgentBackend backend, const AgentEndpoints& endpoints, std::chrono::milliseconds timeout) {
    if (backend != SshAgentBackend::Auto) return connect_one(backend, endpoints, timeout);
    auto openssh = connect_one(SshAgentBackend::OpenSsh, endpoints, timeout);
    if (openssh) return openssh;
    auto pageant = connect_one(SshAgentBackend::Pageant, endpoints, timeout);
    if (pageant) return pageant;
    return std::unexpected(SshError::agent_unavailable(
        std::string(agent_backend_label(SshAgentBackend::Auto)),
        "OpenSSH agent: " + openssh.error().message() + "; Pageant: " + pageant.error().message()));
}

}  // namespace

// The blocking connect runs on the pool; the result comes back as the
// awaiting task's completion, so a finished connect cannot go unnoticed
// however many threads run the runtime. A task cancelled meanwhile resumes at
// once, and the stream connected for it closes on the pool.
asio::awaitable<Result> connect_local_agent(Runtime& runtime, SshAgentBackend backend, AgentEndpoints endpoints,
                                            std::chrono::milliseconds timeout) {
    return detail::hand_off<Result>(
        [&runtime, backend, endpoints = std::move(endpoints), timeout](detail::HandOff<Result> hand) mutable {
            asio::post(runtime.blocking_pool(), [hand, backend, endpoints = std::move(endpoints), timeout] {
                hand(connect_blocking(backend, endpoints, timeout));
            });
        },
        std::unexpected(SshError::of(SshErrorKind::Cancelled)));
}

}  // namespace vorlinth_ssh
