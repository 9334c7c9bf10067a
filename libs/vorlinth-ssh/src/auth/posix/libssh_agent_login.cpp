/*
 * Lets libssh log in with agent keys while this code decides which keys it sees and who signs.
 * libssh is given one end of a socket pair as its agent socket, and a shim thread at the other end
 * answers its list and sign requests. offer_with_signer presents the identities and the signer,
 * drives ssh_userauth_agent to its end, collects any signer error and then withdraws both. The
 * thread is needed because libssh waits for the agent's reply inside that call. A mutex guards
 * what the two threads share, and the shim must be destroyed while the session is still alive.
 */
#include "vorlinth_ssh/auth/libssh_agent_login.hpp"

#include <fcntl.h>
#include <libssh/libssh.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "ssh_wire.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace vorlinth_ssh {

// The agent libssh talks to. Serves one connection (its end of a socket pair)
// on its own thread until libssh closes that end or the shim is destroyed.
class AgentShim {
public:
    static std::expected<std::unique_ptr<AgentShim>, std::string> attach(ssh_session session) {
        // fds[0] stays with the shim, which owns it. fds[1] goes to libssh and is kept only as a
        // number, so that the destructor can close it after a swap.
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            return std::unexpected(std::strerror(errno));
        ssh_set_agent_socket(session, fds[1]);
        return std::unique_ptr<AgentShim>(new AgentShim(session, vorlinth_domain::UniqueFd(fds[0]), fds[1]));
    }

    // libssh keeps the agent socket it was given and closes it when the
    // session is freed, so it gets /dev/null in place of ours (reads end at
    // once, writes raise no SIGPIPE) and ours is closed here.
    ~AgentShim() {
        vorlinth_domain::UniqueFd placeholder(::open("/dev/null", O_RDWR | O_CLOEXEC));
        // Stays empty if /dev/null could not be opened; libssh then keeps our end and closes it
        // with the session. Otherwise it closes that end when the destructor finishes, after the
        // thread has been joined.
        vorlinth_domain::UniqueFd libssh_end;
        if (placeholder) {
            // release, because libssh owns the placeholder from here on and closes it itself.
            ssh_set_agent_socket(session_, placeholder.release());
            libssh_end.reset(libssh_fd_);
        }
        ::shutdown(fd_.get(), SHUT_RDWR);
        // The shutdown makes a read that is blocked in the thread return 0, so serve ends and the
        // join can finish. The descriptor is closed only afterwards: closed earlier, its number
        // could be reused while the thread still reads from it.
        thread_.join();
        fd_.reset();
    }

    // What the next listing shows and who signs; nothing shows an empty agent.
    void present(const std::vector<AgentIdentity>* identities, const AgentSignFunction* sign) {
        // Both pointers are borrowed and must stay valid until the next call. answer holds the
        // same mutex while it works, so when this returns the thread has finished with the
        // previous pointers.
        std::lock_guard lock(mutex_);
        identities_ = identities;
        sign_ = sign;
        signer_error_.reset();
    }

    // Must be read before the next present, which clears it.
    std::optional<std::string> signer_error() {
        std::lock_guard lock(mutex_);
        return signer_error_;
    }

private:
    // Members are initialized in the order they are declared. thread_ comes last, so serve starts
    // only when the descriptor, the mutex and the pointers are ready; a member declared after it
    // could be used before it exists.
    AgentShim(ssh_session session, vorlinth_domain::UniqueFd fd, int libssh_fd)
        : session_(session), fd_(std::move(fd)), libssh_fd_(libssh_fd), thread_([this] { serve(); }) {}

    // EOF and errors both give false, since serve stops either way.
    bool read_exact(char* out, std::size_t size) {
        while (size > 0) {
            ssize_t n = ::read(fd_.get(), out, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            out += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    bool write_all(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t n = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Builds the reply to one agent message, without the outer length prefix. An unknown type or a
    // refused request gets the one-byte failure reply, so libssh always has something to read.
    std::string answer(std::string_view message) {
        detail::WireReader reader(message);
        auto type = reader.byte();
        const std::string failure(1, '\x05');
        // Held during signing as well, so present and signer_error wait for a signer that is still
        // at work.
        std::lock_guard lock(mutex_);
        if (type == 11) {
            std::string reply(1, '\x0c');
            // The count precedes the entries and must match them. With nothing presented it is 0
            // and the reply ends there.
            detail::put_u32(reply, identities_ ? static_cast<std::uint32_t>(identities_->size()) : 0);
            if (identities_) {
                for (const auto& identity : *identities_) {
                    detail::put_string(reply, identity.blob);
                    detail::put_string(reply, identity.comment);
                }
            }
            return reply;
        }
        if (type == 13) {
            auto blob = reader.string();
            auto data = reader.string();
            auto flags = reader.u32();
            // After one signer failure all further requests are refused until the next present.
            // libssh would otherwise go on to the next key and call the signer again, and the
            // first error would be lost.
            if (!blob || !data || !identities_ || !sign_ || signer_error_) return failure;
            // Only a key from the current listing is signed for; any other blob is refused without
            // calling the signer.
            auto shown = std::find_if(identities_->begin(), identities_->end(),
                                      [&](const AgentIdentity& identity) { return identity.blob == *blob; });
            if (shown == identities_->end()) return failure;
            auto signature = (*sign_)(*blob, *data, flags.value_or(0));
            if (!signature) {
                // The agent protocol's failure reply has no room for a reason, so the text is kept
                // here for offer_with_signer.
                signer_error_ = signature.error();
                return failure;
            }
            std::string reply(1, '\x0e');
            detail::put_string(reply, *signature);
            return reply;
        }
        return failure;
    }

    void serve() {
        for (;;) {
            char header[4];
            if (!read_exact(header, 4)) return;
            std::uint32_t length = *detail::WireReader(std::string_view(header, 4)).u32();
            // An impossible length means the stream can't be followed any further, so the thread
            // ends without a reply. The check also comes before the allocation below.
            if (length == 0 || length > agent_message_max_bytes) return;
            std::string message(length, '\0');
            if (!read_exact(message.data(), length)) return;
            std::string framed;
            detail::put_string(framed, answer(message));
            if (!write_all(framed)) return;
        }
    }

    ssh_session session_;
    vorlinth_domain::UniqueFd fd_;
    // The other end: libssh's, closed with its session (unless swapped out).
    int libssh_fd_;
    std::mutex mutex_;
    const std::vector<AgentIdentity>* identities_ = nullptr;
    const AgentSignFunction* sign_ = nullptr;
    std::optional<std::string> signer_error_;
    std::thread thread_;
};

namespace {

// Turns libssh's bit mask into SSH method names in a fixed order. A mask with the password and
// public key bits gives publickey, password; unknown bits are skipped and 0 gives an empty list.
std::vector<std::string> method_names(int methods) {
    std::vector<std::string> names;
    if (methods & SSH_AUTH_METHOD_PUBLICKEY) names.emplace_back("publickey");
    if (methods & SSH_AUTH_METHOD_PASSWORD) names.emplace_back("password");
    if (methods & SSH_AUTH_METHOD_INTERACTIVE) names.emplace_back("keyboard-interactive");
    if (methods & SSH_AUTH_METHOD_HOSTBASED) names.emplace_back("hostbased");
    if (methods & SSH_AUTH_METHOD_GSSAPI_MIC) names.emplace_back("gssapi-with-mic");
    return names;
}

}  // namespace

LibsshAgentLogin::LibsshAgentLogin(ssh_session_struct* session) : session_(session) {}

// Defined here because destroying shim_ needs the complete AgentShim type.
LibsshAgentLogin::~LibsshAgentLogin() = default;

std::expected<AuthOutcome, SshError> LibsshAgentLogin::offer_identities(std::string_view user, AgentClient& agent,
                                                                        const std::vector<AgentIdentity>& identities) {
    // Captures the client by reference and runs on the shim's thread, while the caller is inside
    // offer_with_signer; agent must therefore outlive that call.
    const AgentSignFunction sign = [&agent](std::string_view blob, std::string_view data, std::uint32_t flags) {
        return agent.sign(blob, data, flags);
    };
    return offer_with_signer(user, sign, identities);
}

std::expected<AuthOutcome, SshError> LibsshAgentLogin::offer_with_signer(std::string_view user,
                                                                         const AgentSignFunction& sign,
                                                                         const std::vector<AgentIdentity>& identities) {
    // Attached at the first offer and reused by later ones, so the socket pair and the thread are
    // set up once per login object.
    if (!shim_) {
        auto shim = AgentShim::attach(session_);
        if (!shim) return std::unexpected(SshError::of(SshErrorKind::AgentSigning, shim.error()));
        shim_ = std::move(*shim);
    }
    // libssh lists the agent once per call and offers what it sees in order;
    // calling it once per identity would leak its identity buffer each time.
    shim_->present(&identities, &sign);
    std::string user_text(user);
    int rc = SSH_AUTH_AGAIN;
    // SSH_AUTH_AGAIN means that the exchange is not finished. The poll waits up to 50 ms for data
    // from the server, so the loop neither spins nor sleeps through an answer.
    while ((rc = ssh_userauth_agent(session_, user_text.c_str())) == SSH_AUTH_AGAIN) {
        pollfd pfd{ssh_get_fd(session_), POLLIN, 0};
        ::poll(&pfd, 1, 50);
    }
    // Fetched before the pointers are withdrawn, as the call below resets the error.
    auto signer_error = shim_->signer_error();
    shim_->present(nullptr, nullptr);

    // Comes before rc is looked at: to libssh a failed signer is just an agent that refused, which
    // could pass for a denial by the server.
    if (signer_error) return std::unexpected(SshError::of(SshErrorKind::AgentSigning, *signer_error));
    switch (rc) {
        case SSH_AUTH_SUCCESS:
            return AuthOutcome::success();
        case SSH_AUTH_DENIED:
            return AuthOutcome::rejected(method_names(ssh_userauth_list(session_, nullptr)), false);
        case SSH_AUTH_PARTIAL:
            // The flag separates this from a denial: the key was accepted, but the server wants a
            // further method from the list.
            return AuthOutcome::rejected(method_names(ssh_userauth_list(session_, nullptr)), true);
        default:
            break;
    }
    // A connection that has gone counts as a rejection with no method list; with the link still
    // up, libssh's own text is returned as a connection error.
    if (ssh_is_connected(session_) == 0) return AuthOutcome::rejected();
    return std::unexpected(SshError::connection(ProtocolError{ProtocolErrorClass::Other, ssh_get_error(session_), {}}));
}

}  // namespace vorlinth_ssh
