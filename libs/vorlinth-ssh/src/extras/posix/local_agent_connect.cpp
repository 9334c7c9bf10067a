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

namespace vorlinth_ssh {

namespace {

using Result = std::expected<LocalAgentStream, SshError>;

std::expected<int, std::string> connect_socket(const std::filesystem::path& socket_path,
                                               std::chrono::milliseconds timeout) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& path = socket_path.native();
    if (path.size() >= sizeof address.sun_path)
        return std::unexpected(fmt::format("socket path is too long: {}", path));
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return std::unexpected(std::string(std::strerror(errno)));
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        const int code = errno;
        ::close(fd);
        // A full listen backlog is how a busy agent shows on a Unix socket.
        if (code != EAGAIN) return std::unexpected(fmt::format("{}: {}", path, std::strerror(code)));
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return std::unexpected(fmt::format("connection attempt timed out after {} seconds",
                                               std::chrono::duration_cast<std::chrono::seconds>(timeout).count()));
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(50), deadline - now));
    }
}

Result connect_one(SshAgentBackend backend, const AgentEndpoints& endpoints, std::chrono::milliseconds timeout) {
    std::string label(agent_backend_label(backend));
    const auto& socket = backend == SshAgentBackend::Pageant ? endpoints.pageant : endpoints.openssh;
    if (!socket)
        return std::unexpected(SshError::agent_unavailable(
            label, backend == SshAgentBackend::Pageant ? "Pageant not found" : "SSH_AUTH_SOCK is not set"));
    auto fd = connect_socket(*socket, timeout);
    if (!fd) return std::unexpected(SshError::agent_unavailable(label, fd.error()));
    return LocalAgentStream(*fd);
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

LocalAgentStream& LocalAgentStream::operator=(LocalAgentStream&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

LocalAgentStream::~LocalAgentStream() {
    if (fd_ >= 0) ::close(fd_);
}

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
