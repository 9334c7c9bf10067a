/*
 * Talks to an SSH agent over a Unix stream socket, one request and one reply at a time.
 * connect_agent_with_timeout picks the endpoint for the backend, and connect_agent_socket makes
 * the connection that the client then owns. Listing and signing each build a message that begins
 * with a type byte, pass it through request, which adds and strips the length prefix, and leave
 * the reply to the agent_answers parsers. The timeout covers connecting only; after that, reads
 * and writes block until the agent answers or closes.
 */
#include "vorlinth_ssh/auth/agent_client.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "auth/agent_answers.hpp"
#include "auth/agent_socket.hpp"
#include "ssh_wire.hpp"

namespace vorlinth_ssh {
namespace {

constexpr std::uint8_t request_identities = 11;
constexpr std::uint8_t sign_request = 13;

std::string error_text(int code) {
    return std::strerror(code);
}

// Sends everything or fails. A send may take only part: of 10 bytes it may accept 4, and the loop
// goes on with the last 6. MSG_NOSIGNAL turns a closed peer into an EPIPE error here instead of a
// SIGPIPE that would end the process.
std::expected<void, std::string> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected("agent write failed: " + error_text(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// Fills all of out, however the stream splits the bytes. EOF before size bytes is an error, even
// between two messages, because a caller reads only when a reply is due.
std::expected<void, std::string> read_exact(int fd, char* out, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::read(fd, out, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected("agent read failed: " + error_text(errno));
        }
        if (n == 0) return std::unexpected("agent closed the connection");
        out += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace

namespace detail {

std::expected<vorlinth_domain::UniqueFd, std::string> connect_agent_socket(const std::filesystem::path& socket_path,
                                                                           std::chrono::milliseconds timeout) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& path = socket_path.native();
    // The terminating NUL must fit too, hence >= and not >. Linux has 108 bytes here, so a path of
    // 107 bytes passes and one of 108 is refused.
    if (path.size() >= sizeof address.sun_path)
        return std::unexpected(fmt::format("socket path is too long: {}", path));
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    // A steady clock, so a change of the system time neither shortens nor stretches the wait.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Each attempt gets a new socket. It is non-blocking so that a full backlog fails with
        // EAGAIN at once instead of blocking past the deadline.
        vorlinth_domain::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!fd) return std::unexpected(error_text(errno));
        // Once connected, the socket goes back to blocking mode: write_all and read_exact have no
        // handling for EAGAIN and would report it as a failure.
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        // Saved first, because closing the socket in reset may overwrite errno.
        int code = errno;
        fd.reset();
        // A full listen backlog is the Unix form of a busy agent: wait for room.
        if (code != EAGAIN) return std::unexpected(fmt::format("{}: {}", path, error_text(code)));
        auto now = std::chrono::steady_clock::now();
        // Tested after an attempt, so even a zero timeout tries once. With 120 ms and a backlog
        // that stays full, attempts fall at about 0, 50, 100 and 120 ms; the last sleep is cut to
        // the time left.
        if (now >= deadline)
            return std::unexpected(fmt::format("connection attempt timed out after {} seconds",
                                               std::chrono::duration_cast<std::chrono::seconds>(timeout).count()));
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(50), deadline - now));
    }
}

}  // namespace detail

std::expected<AgentClient, std::string> AgentClient::connect(const std::filesystem::path& socket_path,
                                                             std::chrono::milliseconds timeout) {
    auto fd = detail::connect_agent_socket(socket_path, timeout);
    if (!fd) return std::unexpected(std::move(fd.error()));
    return AgentClient(std::move(*fd));
}

// Sends one framed message and returns the payload of one reply, without its length prefix.
// Listing the identities, for example, sends a length of 1 and then the single byte 11. Replies
// carry no request number, so calls on one client must not overlap.
std::expected<std::string, std::string> AgentClient::request(std::string_view message) {
    std::string framed;
    detail::put_string(framed, message);
    if (auto written = write_all(fd_.get(), framed); !written) return std::unexpected(written.error());
    char header[4];
    if (auto read = read_exact(fd_.get(), header, 4); !read) return std::unexpected(read.error());
    // The dereference is sound because read_exact delivered all four bytes. They are big-endian:
    // 00 00 01 02 means 258.
    std::uint32_t length = *detail::WireReader(std::string_view(header, 4)).u32();
    if (length == 0) return std::unexpected("agent sent an empty message");
    // Checked before the buffer is allocated, since the prefix could otherwise ask for almost 4
    // GiB.
    if (length > agent_message_max_bytes)
        return std::unexpected(fmt::format("agent message exceeds {} bytes", agent_message_max_bytes));
    std::string reply(length, '\0');
    if (auto read = read_exact(fd_.get(), reply.data(), length); !read) return std::unexpected(read.error());
    return reply;
}

std::expected<std::vector<AgentIdentity>, std::string> AgentClient::list_identities() {
    auto reply = request(std::string(1, static_cast<char>(request_identities)));
    if (!reply) return std::unexpected(reply.error());
    return agent_answers::parse_identities(*reply);
}

std::expected<std::string, std::string> AgentClient::sign(std::string_view key_blob, std::string_view data,
                                                          std::uint32_t flags) {
    // The order is fixed by the protocol: type byte, key blob, data, flags. Both strings carry
    // their own length inside the message, in addition to the outer prefix that request adds.
    std::string message(1, static_cast<char>(sign_request));
    detail::put_string(message, key_blob);
    detail::put_string(message, data);
    detail::put_u32(message, flags);
    auto reply = request(message);
    if (!reply) return std::unexpected(reply.error());
    return agent_answers::parse_signature(*reply);
}

std::expected<AgentClient, SshError> connect_agent_with_timeout(SshAgentBackend backend,
                                                                const AgentEndpoints& endpoints,
                                                                std::chrono::milliseconds timeout) {
    std::string label(agent_backend_label(backend));
    // Pageant has its own endpoint; any other backend value uses the OpenSSH one. The reference
    // points into endpoints, so nothing is copied.
    const std::optional<std::filesystem::path>& socket =
        backend == SshAgentBackend::Pageant ? endpoints.pageant : endpoints.openssh;
    // A missing endpoint is reported by its cause before any socket is opened, while a failed
    // connection below carries the text from the connect attempt.
    if (!socket) {
        return std::unexpected(SshError::agent_unavailable(
            label, backend == SshAgentBackend::Pageant ? "Pageant not found" : "SSH_AUTH_SOCK is not set"));
    }
    auto client = AgentClient::connect(*socket, timeout);
    if (!client) return std::unexpected(SshError::agent_unavailable(label, client.error()));
    return std::move(*client);
}

}  // namespace vorlinth_ssh
