#include "session_thread.hpp"

#include <fmt/format.h>
#include <libssh/server.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "algorithm_failure_watch.hpp"
#include "crypto.hpp"
#include "identification_preamble.hpp"
#include "libssh_handles.hpp"
#include "log.hpp"
#include "server_channels/server_channel_hub.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace vorlinth_ssh::detail {
namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) {
        if (!out.empty()) out.push_back(',');
        out += name;
    }
    return out;
}

// An IP socket (not a local socket pair, as a hop behind a jump host runs
// over), which takes TCP's options.
bool is_tcp(int fd) {
    int domain = 0;
    socklen_t domain_size = sizeof domain;
    return ::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &domain_size) == 0 &&
           (domain == AF_INET || domain == AF_INET6);
}

void ensure_library_initialised() {
    static std::once_flag once;
    std::call_once(once, [] { ssh_init(); });
}

std::optional<std::string> configure(ssh_session session, int fd, const ClientConfig& config,
                                     const HostKeyCheckContext& target, const std::string& user) {
    auto set_text = [&](ssh_options_e option, const std::string& value) {
        return ssh_options_set(session, option, value.c_str()) == SSH_OK;
    };
    int process_config = 0;
    // Warnings carry libssh's error texts to the algorithm-failure watch;
    // nothing is printed.
    int verbosity = SSH_LOG_WARN;
    int nodelay = config.tcp_nodelay ? 1 : 0;
    unsigned int port = target.port;
    std::uint64_t rekey_bytes = config.rekey_bytes;
    std::uint32_t rekey_seconds = config.rekey_seconds;
    socket_t socket = fd;
    bool ok = ssh_options_set(session, SSH_OPTIONS_PROCESS_CONFIG, &process_config) == SSH_OK &&
              ssh_options_set(session, SSH_OPTIONS_LOG_VERBOSITY, &verbosity) == SSH_OK &&
              set_text(SSH_OPTIONS_HOST, target.host) && ssh_options_set(session, SSH_OPTIONS_PORT, &port) == SSH_OK &&
              (user.empty() || set_text(SSH_OPTIONS_USER, user)) &&
              // The protocol library's own known_hosts handling stays out of the way.
              set_text(SSH_OPTIONS_KNOWNHOSTS, "/dev/null") && set_text(SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null") &&
              set_text(SSH_OPTIONS_KEY_EXCHANGE, joined(config.key_exchange)) &&
              set_text(SSH_OPTIONS_HOSTKEYS, joined(config.host_keys)) &&
              set_text(SSH_OPTIONS_CIPHERS_C_S, joined(config.ciphers)) &&
              set_text(SSH_OPTIONS_CIPHERS_S_C, joined(config.ciphers)) &&
              set_text(SSH_OPTIONS_HMAC_C_S, joined(config.macs)) &&
              set_text(SSH_OPTIONS_HMAC_S_C, joined(config.macs)) &&
              set_text(SSH_OPTIONS_COMPRESSION_C_S, joined(config.compression)) &&
              set_text(SSH_OPTIONS_COMPRESSION_S_C, joined(config.compression)) &&
              ssh_options_set(session, SSH_OPTIONS_REKEY_DATA, &rekey_bytes) == SSH_OK &&
              ssh_options_set(session, SSH_OPTIONS_REKEY_TIME, &rekey_seconds) == SSH_OK &&
              ssh_options_set(session, SSH_OPTIONS_NODELAY, &nodelay) == SSH_OK &&
              ssh_options_set(session, SSH_OPTIONS_FD, &socket) == SSH_OK;
    // libssh applies its no-delay option only to sockets it connects itself.
    // A hop behind a jump host runs over a local socket pair, which has no
    // such option (its bytes are sent at once anyway).
    if (ok && config.tcp_nodelay && is_tcp(fd) &&
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nodelay, sizeof nodelay) != 0) {
        return fmt::format("the socket's no-delay option could not be set: {}", std::strerror(errno));
    }
    if (ok) return std::nullopt;
    return std::string(ssh_get_error(session));
}

std::optional<PublicKey> server_key_of(ssh_session session) {
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(session, &key) != SSH_OK || key == nullptr) return std::nullopt;
    const OwnedKey owned(key);
    return public_key_of_libssh_key(key);
}

ConnectionSecurity::Negotiated negotiated_names(ssh_session session, const PublicKey& key) {
    auto text = [](const char* value) { return value != nullptr ? std::string(value) : std::string(); };
    ConnectionSecurity::Negotiated names;
    names.kex = text(ssh_get_kex_algo(session));
    // libssh names the key type, not the signature algorithm it negotiated
    // (an RSA host shows "ssh-rsa" whether rsa-sha2-512 or -256 was used).
    names.host_key = key.algorithm();
    names.cipher = text(ssh_get_cipher_out(session));
    names.mac_client_to_server = text(ssh_get_hmac_out(session));
    names.mac_server_to_client = text(ssh_get_hmac_in(session));
    return names;
}

// libssh neither closes a socket it was handed (SSH_OPTIONS_FD) when it
// disconnects nor remembers it afterwards, so the peer would never see the
// connection end. One that libssh already closed after an error reads as
// invalid before the disconnect.
//
// Whatever the server sent that nobody will read is taken off the socket
// first: closing a socket with unread input resets the connection, and a
// jump host's relay that meets the reset instead of the end stops at once,
// dropping the hop's disconnect while it is still on its way.
void disconnect(ssh_session session) {
    const socket_t fd = ssh_get_fd(session);
    ssh_disconnect(session);
    if (fd == SSH_INVALID_SOCKET) return;
    const vorlinth_domain::UniqueFd socket(fd);
    ::shutdown(socket.get(), SHUT_WR);
    char unread[4096];
    for (int i = 0; i < 64 && ::recv(socket.get(), unread, sizeof unread, MSG_DONTWAIT) > 0; ++i) {
    }
}

// libssh writes a packet at once only when the socket has polled writable
// since its last write; otherwise it queues it for the next poll, and a
// disconnect drops that queue, its own message included (right after the
// handshake, or after a step's packets, the server would see the connection
// end without a reason). So the queue goes out first, and the socket is
// polled once more with nothing queued. Bounded: a peer that stopped reading
// costs at most a few short polls.
void settle_output(ssh_event event, ssh_session session) {
    for (int i = 0; i < 8 && ssh_is_connected(session) != 0; ++i) {
        const bool pending = (ssh_get_poll_flags(session) & SSH_WRITE_PENDING) != 0;
        ssh_event_dopoll(event, pending ? 50 : 0);
        if (!pending) return;
    }
}

// Polls of the socket in one pass of the loop while input keeps coming.
constexpr int max_read_rounds = 64;
// What libssh reads off the socket at most per poll.
constexpr std::uint64_t libssh_read_size = 4096;

// A command being run, with what wakes the loop when its token is cancelled.
struct ActiveCommand {
    SessionCommand command;
    CancellationToken::Registration wake_on_cancel;
};

// How long the loop may sleep when nothing happens: commands that are not
// event driven are stepped every 20 ms; otherwise the nearest deadline (or a
// second) bounds the sleep. A cancel wakes the loop itself.
std::chrono::milliseconds idle_wait(const std::vector<ActiveCommand>& active, Clock::time_point now) {
    auto wait = std::chrono::milliseconds(1000);
    for (const auto& [command, registration] : active) {
        if (!command.event_driven) return std::chrono::milliseconds(20);
        if (command.deadline) {
            wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(*command.deadline - now) +
                                      std::chrono::milliseconds(1));
        }
    }
    return std::max(wait, std::chrono::milliseconds(0));
}

// `woken`, when given, records that a wake was taken: the wake descriptor
// shares the session's event context, so a libssh call that polls the
// session inside a command's step (a non-blocking channel read) drains it
// too, and the wake it took must not be lost.
int drain_wake(socket_t fd, int, void* woken) {
    std::uint64_t value = 0;
    [[maybe_unused]] auto n = ::read(fd, &value, sizeof value);
    if (woken != nullptr) *static_cast<bool*>(woken) = true;
    return 0;
}

}  // namespace

ProtocolError classify_failure_text(std::string text, const char* disconnect_message, bool closed, int socket_error) {
    if (disconnect_message != nullptr) {
        return ProtocolError{ProtocolErrorClass::Disconnect, text.empty() ? disconnect_message : text, std::nullopt};
    }
    // libssh words a failure that left errno at 0 as "...: Success"; the
    // socket's pending error, or else its end, is the cause.
    constexpr std::string_view no_cause = "Success";
    if (text == no_cause || text.ends_with(": Success")) {
        text.resize(text.size() - no_cause.size());
        if (socket_error != 0) {
            auto io = IoError::from_errno(socket_error);
            return ProtocolError{ProtocolErrorClass::Io, text + std::strerror(socket_error), std::move(io)};
        }
        return ProtocolError{ProtocolErrorClass::Disconnect, text + "the connection was closed", std::nullopt};
    }
    if (is_algorithm_failure_text(text)) {
        return ProtocolError{ProtocolErrorClass::Algorithm, text, std::nullopt};
    }
    if (text.starts_with("Socket error: disconnected") ||
        text.find("Connection closed by remote") != std::string::npos) {
        return ProtocolError{ProtocolErrorClass::Disconnect, text, std::nullopt};
    }
    if (text.starts_with("Socket error:") || text.starts_with("Socket exception")) {
        return ProtocolError{ProtocolErrorClass::Io, text, IoError::custom(std::errc::io_error, text)};
    }
    if (closed && text.empty()) {
        return ProtocolError{ProtocolErrorClass::Disconnect, "connection closed", std::nullopt};
    }
    return ProtocolError{ProtocolErrorClass::Other, text.empty() ? std::string("SSH protocol failure") : text,
                         std::nullopt};
}

ProtocolError classify_failure(ssh_session session, std::string_view algorithm_failure) {
    // An algorithm failure libssh reported is the cause, whatever text it
    // left for the session after it.
    if (!algorithm_failure.empty()) {
        return ProtocolError{ProtocolErrorClass::Algorithm, std::string(algorithm_failure), std::nullopt};
    }
    int socket_error = 0;
    socklen_t size = sizeof socket_error;
    const socket_t fd = ssh_get_fd(session);
    if (fd == SSH_INVALID_SOCKET || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &socket_error, &size) != 0) {
        socket_error = 0;
    }
    // Read first: asking for the disconnect message of a session that is not
    // closed replaces the error text.
    std::string text = ssh_get_error(session);
    const char* disconnect_message = ssh_get_disconnect_message(session);
    return classify_failure_text(std::move(text), disconnect_message, (ssh_get_status(session) & SSH_CLOSED) != 0,
                                 socket_error);
}

SessionLoop::SessionLoop(int fd, ClientSetup setup, std::string user, std::optional<Clock::time_point> deadline,
                         CancellationToken attempt_cancel, HandshakeDone on_handshake)
    : setup_(std::move(setup)),
      user_(std::move(user)),
      deadline_(deadline),
      attempt_cancel_(std::move(attempt_cancel)),
      on_handshake_(std::move(on_handshake)),
      socket_(fd),
      wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    server_channels_ = std::make_shared<ServerChannelHub>(setup_.agent_forwarding, setup_.cancel);
    attempt_registration_ = attempt_cancel_.on_cancel([this] { wake(); });
    connection_registration_ = setup_.cancel.on_cancel([this] { wake(); });
}

SessionLoop::~SessionLoop() {
    // A cancel running its wake on another thread is waited for here.
    attempt_registration_ = {};
    connection_registration_ = {};
}

SessionThread::SessionThread(int fd, ClientSetup setup, std::string user, std::optional<Clock::time_point> deadline,
                             CancellationToken attempt_cancel, HandshakeDone on_handshake)
    : loop_(std::make_shared<SessionLoop>(fd, std::move(setup), std::move(user), deadline, std::move(attempt_cancel),
                                          std::move(on_handshake))) {
    thread_ = std::thread([loop = loop_] { loop->run(); });
}

SessionThread::~SessionThread() {
    close("session closed");
    if (!thread_.joinable()) return;
    // Released last on its own thread (by a command's clean-up): the loop
    // finishes on its own with the state it shares.
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void SessionThread::close(const std::string& description) {
    if (!loop_->request_close(description)) return;
    if (thread_.get_id() != std::this_thread::get_id()) loop_->wait_finished();
}

void SessionLoop::wake() {
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wake_fd_.get(), &one, sizeof one);
}

bool SessionLoop::stop_requested() const {
    std::lock_guard guard(mutex_);
    return close_description_.has_value();
}

void SessionLoop::submit(SessionCommand command) {
    {
        std::unique_lock guard(mutex_);
        if (!finished_) {
            queue_.push_back(std::move(command));
            guard.unlock();
            wake();
            return;
        }
    }
    auto error = end_error().value_or(SshError::of(SshErrorKind::Cancelled));
    command.done(std::unexpected(std::move(error)));
}

bool SessionLoop::request_close(const std::string& description) {
    {
        std::unique_lock guard(mutex_);
        if (finished_) return false;
        if (!close_description_) close_description_ = description;
    }
    wake();
    return true;
}

void SessionLoop::wait_finished() {
    std::unique_lock guard(mutex_);
    ended_.wait(guard, [&] { return finished_; });
}

void SessionLoop::enable_keepalives() {
    keepalives_enabled_ = true;
    wake();
}

bool SessionLoop::finished() const {
    std::lock_guard guard(mutex_);
    return finished_;
}

std::optional<SshError> SessionLoop::end_error() const {
    std::lock_guard guard(mutex_);
    return end_error_;
}

void SessionLoop::run() {
    pthread_setname_np(pthread_self(), "vorlinth-hop");
    ensure_library_initialised();
    OwnedSession session(ssh_new());
    std::expected<HandshakeInfo, SshError> outcome = std::unexpected(SshError::of(SshErrorKind::Cancelled));
    if (!session) {
        socket_.reset();
        outcome = std::unexpected(
            SshError::connection({ProtocolErrorClass::Other, "cannot create an SSH session", std::nullopt}));
    } else {
        outcome = handshake(session.get());
    }
    const bool connected = outcome.has_value();
    if (on_handshake_) {
        auto done = std::move(on_handshake_);
        done(std::move(outcome));
    }
    if (session && connected) serve(session.get());
    session.reset();  // also closes the socket
    std::vector<SessionCommand> orphans;
    {
        std::lock_guard guard(mutex_);
        finished_ = true;
        for (auto& command : queue_)
            orphans.push_back(std::move(command));
        queue_.clear();
    }
    ended_.notify_all();
    for (auto& command : orphans) {
        command.done(std::unexpected(end_error().value_or(SshError::of(SshErrorKind::Cancelled))));
    }
}

std::expected<HandshakeInfo, SshError> SessionLoop::handshake(ssh_session session) {
    const auto& target = setup_.handler.host_key;
    const int fd = socket_.get();
    if (auto failure = configure(session, fd, setup_.config, target, user_)) {
        socket_.reset();
        return std::unexpected(SshError::connection({ProtocolErrorClass::Other, *failure, std::nullopt}));
    }
    ssh_set_blocking(session, 0);
    // The lines before the server's identification are taken off here, so
    // libssh starts (and sends this side's identification) once the server's
    // is next on the socket; servers send theirs without waiting for ours.
    IdentificationPreamble preamble;
    bool identified = false;
    const AlgorithmFailureWatch algorithm_failures;
    // Until libssh has started, the socket is still this side's to close.
    auto fail = [&](SshError error) -> std::expected<HandshakeInfo, SshError> {
        socket_.reset();
        return std::unexpected(std::move(error));
    };
    while (true) {
        if (!identified) {
            auto skipped = preamble.skip(fd);
            if (!skipped) {
                return fail(
                    SshError::connection({ProtocolErrorClass::Other, std::move(skipped.error()), std::nullopt}));
            }
            identified = *skipped;
            // From here on the session closes it.
            if (identified) static_cast<void>(socket_.release());
        }
        if (identified) {
            const int rc = ssh_connect(session);
            if (rc == SSH_OK) break;
            if (rc == SSH_ERROR) {
                return std::unexpected(SshError::connection(classify_failure(session, algorithm_failures.text())));
            }
        }
        if (stop_requested() || attempt_cancel_.is_cancelled() || setup_.cancel.is_cancelled()) {
            return fail(SshError::of(SshErrorKind::Cancelled));
        }
        const auto now = Clock::now();
        if (deadline_ && now >= *deadline_) return fail(SshError::timeout(target.host, target.port));
        auto wait = std::chrono::milliseconds(100);
        if (deadline_) {
            wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - now));
        }
        short events = POLLIN;
        if (identified && (ssh_get_poll_flags(session) & SSH_WRITE_PENDING) != 0) events |= POLLOUT;
        pollfd fds[2] = {{identified ? ssh_get_fd(session) : fd, events, 0}, {wake_fd_.get(), POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(wait.count())) > 0 && (fds[1].revents & POLLIN) != 0) {
            drain_wake(wake_fd_.get(), 0, nullptr);
        }
    }

    auto key = server_key_of(session);
    if (!key) {
        return std::unexpected(
            SshError::connection({ProtocolErrorClass::Other, "the server's host key could not be read", std::nullopt}));
    }
    setup_.security->record(negotiated_names(session, *key));
    auto verdict = check_server_key(target, *key);
    if (!verdict) {
        ssh_session_set_disconnect_message(session, "host key not accepted");
        disconnect(session);
        return std::unexpected(verdict.error());
    }
    accepted_key_ = *key;
    HandshakeInfo info{*key, *verdict, std::nullopt};
    if (const char* banner = ssh_get_serverbanner(session); banner != nullptr) {
        std::string line = vorlinth_domain::lossy_utf8(std::string_view(banner));
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        info.server_identification = std::move(line);
    }
    return info;
}

// What serve() keeps from one pass to the next.
struct SessionLoop::Serving {
    Serving(ssh_session session, int wake_fd) : session(session), owned_event(ssh_event_new()), wake_fd(wake_fd) {
        event = owned_event.get();
        ssh_set_counters(session, &counter, nullptr);
        seen_bytes = counter.in_bytes;
        ssh_event_add_session(event, session);
        ssh_event_add_fd(event, wake_fd, POLLIN, drain_wake, &woken);
        if (is_tcp(ssh_get_fd(session))) acknowledged_bytes = counter.in_bytes;
    }
    ~Serving() {
        ssh_event_remove_fd(event, wake_fd);
        ssh_event_remove_session(event, session);
    }
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;

    ssh_session session;
    OwnedEvent owned_event;
    ssh_event event = nullptr;
    int wake_fd;
    ssh_counter_struct counter{};
    bool woken = false;
    std::vector<ActiveCommand> active;
    Clock::time_point last_activity = Clock::now();
    Clock::time_point next_keepalive;
    unsigned unanswered = 0;
    std::uint64_t seen_bytes = 0;
    // Input acknowledged at once up to this count; none on a socket that
    // is not TCP.
    std::optional<std::uint64_t> acknowledged_bytes;
};

void SessionLoop::serve(ssh_session session) {
    Serving serving(session, wake_fd_.get());
    serving.next_keepalive = serving.last_activity + setup_.config.keepalive_interval;
    server_channels_->install(session, *this);
    std::optional<SshError> ended;
    while (!ended && take_queued(serving) && !setup_.cancel.is_cancelled()) {
        const auto now = Clock::now();
        step_active(serving, now);
        wait_for_events(serving, now);
        ended = check_liveness(serving);
    }
    shut_down(serving, std::move(ended));
}

bool SessionLoop::take_queued(Serving& serving) {
    std::lock_guard guard(mutex_);
    while (!queue_.empty()) {
        ActiveCommand& taken = serving.active.emplace_back(std::move(queue_.front()));
        queue_.pop_front();
        if (taken.command.cancel) taken.wake_on_cancel = taken.command.cancel->on_cancel([this] { wake(); });
    }
    return !close_description_;
}

void SessionLoop::step_active(Serving& serving, Clock::time_point now) {
    serving.woken = false;
    auto& active = serving.active;
    for (auto it = active.begin(); it != active.end();) {
        auto& command = it->command;
        std::optional<std::expected<void, SshError>> result;
        if (command.cancel && command.cancel->is_cancelled()) {
            result = std::unexpected(SshError::of(SshErrorKind::Cancelled));
            if (command.abandon) command.abandon();
        } else if (command.deadline && now >= *command.deadline) {
            result = std::unexpected(SshError::channel_timeout(command.operation));
            if (command.abandon) command.abandon();
        } else {
            result = command.step(serving.session);
        }
        if (result) {
            command.done(std::move(*result));
            it = active.erase(it);
        } else {
            ++it;
        }
    }
}

void SessionLoop::wait_for_events(Serving& serving, Clock::time_point now) {
    // A step may read packets meant for a command stepped before it in this
    // pass, or swallow a wake: such a pass is followed by another one at once.
    const bool again = serving.counter.in_bytes != serving.seen_bytes || serving.woken;
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(serving.next_keepalive - now);
    wait = std::clamp(wait, std::chrono::milliseconds(0), idle_wait(serving.active, now));
    if (again) wait = std::chrono::milliseconds(0);
    const auto received_before = serving.counter.in_bytes;
    if (wait.count() > 0) acknowledge_received(serving);
    if (ssh_event_dopoll(serving.event, static_cast<int>(wait.count())) != SSH_OK) return;
    // Woken, or the socket writable again after a send: no input to gather
    // (a poll more would cost a system call per request sent).
    if (serving.counter.in_bytes == received_before) return;
    // libssh takes at most a few kilobytes off the socket per poll, less than
    // a full packet. Input already waiting is taken before the commands run
    // again, so they (and the channels' readers on other threads) are woken
    // once per batch instead of once per piece. A poll that finds nothing
    // ready ends the batch: the packet counter alone would end it at the
    // first read that leaves a packet incomplete. A read shorter than what
    // libssh asks for emptied the socket, so no poll need look again (one
    // system call less for every reply of a small request).
    auto taken = serving.counter.in_bytes - received_before;
    for (int round = 0; round < max_read_rounds && taken >= libssh_read_size; ++round) {
        const auto before = serving.counter.in_bytes;
        if (ssh_event_dopoll(serving.event, 0) != SSH_OK) break;
        taken = serving.counter.in_bytes - before;
    }
}

// A server without a terminal on the session (sshd: a forward, a command)
// leaves Nagle's algorithm on, so the last piece of a burst, such as the
// tail of a transfer, waits in its socket until what went before it is
// acknowledged, and this side's kernel holds that acknowledgement back up to
// 40 ms in the hope of a reply to carry it. Before the loop sleeps on input
// it has taken, the acknowledgement goes out at once: the tail of every
// download through a forward waited those 40 ms, a fifth of a 64 MiB one.
void SessionLoop::acknowledge_received(Serving& serving) {
    auto& acknowledged = serving.acknowledged_bytes;
    if (!acknowledged || *acknowledged == serving.counter.in_bytes) return;
    acknowledged = serving.counter.in_bytes;
    const int now = 1;
    ::setsockopt(ssh_get_fd(serving.session), IPPROTO_TCP, TCP_QUICKACK, &now, sizeof now);
}

std::optional<SshError> SessionLoop::check_liveness(Serving& serving) {
    const ssh_session session = serving.session;
    if (ssh_is_connected(session) == 0) return SshError::connection(classify_failure(session));
    if (std::exchange(keys_changed_, false)) {
        if (auto failure = check_new_keys(session)) return failure;
    }
    const auto& config = setup_.config;
    const auto now = Clock::now();
    if (serving.counter.in_bytes != serving.seen_bytes) {
        serving.seen_bytes = serving.counter.in_bytes;
        serving.last_activity = now;
        serving.unanswered = 0;
        serving.next_keepalive = now + config.keepalive_interval;
    } else if (now >= serving.next_keepalive && keepalives_enabled_.load() &&
               server_channels_->global_requests().keepalive_may_send()) {
        if (serving.unanswered >= config.keepalive_max_unanswered) {
            return SshError::connection(
                {ProtocolErrorClass::Timeout, "the server did not answer keep-alive messages", std::nullopt});
        }
        // libssh keeps one global request in flight: the call after a reply
        // only collects that reply, so a second call sends anew.
        const auto sent_before = serving.counter.out_bytes;
        ssh_send_keepalive(session);
        if (serving.counter.out_bytes == sent_before) ssh_send_keepalive(session);
        server_channels_->global_requests().keepalive_sent();
        ++serving.unanswered;
        serving.next_keepalive = now + config.keepalive_interval;
    }
    if (now - serving.last_activity >= config.inactivity_timeout) {
        return SshError::connection(
            {ProtocolErrorClass::Timeout, "the connection was inactive for too long", std::nullopt});
    }
    return std::nullopt;
}

// A re-key must not swap the server's identity under an accepted connection.
std::optional<SshError> SessionLoop::check_new_keys(ssh_session session) {
    auto key = server_key_of(session);
    if (!key) return std::nullopt;
    if (!(*key == accepted_key_)) {
        auto failure = SshError::host_key_rejected(
            fmt::format("the server presented another host key ({}) after a key re-exchange; the accepted key is {}",
                        key->fingerprint(), accepted_key_.fingerprint()));
        ssh_session_set_disconnect_message(session, "host key changed");
        disconnect(session);
        return failure;
    }
    setup_.security->record(negotiated_names(session, *key));
    return std::nullopt;
}

void SessionLoop::shut_down(Serving& serving, std::optional<SshError> ended) {
    const ssh_session session = serving.session;
    if (!ended) {
        std::string description;
        {
            std::lock_guard guard(mutex_);
            description = close_description_.value_or("session closed");
        }
        ssh_session_set_disconnect_message(session, description.c_str());
        settle_output(serving.event, session);
        disconnect(session);
    } else if (ssh_is_connected(session) != 0) {
        settle_output(serving.event, session);
        disconnect(session);
    }
    const SshError failure = ended.value_or(SshError::of(SshErrorKind::Cancelled));
    for (auto& [command, registration] : serving.active)
        command.done(std::unexpected(failure));
    {
        std::lock_guard guard(mutex_);
        end_error_ = ended;
    }
    server_channels_->uninstall(session);
    if (ended) {
        detail::logger()->debug("SSH session ended: {}", ended->message());
    }
}

}  // namespace vorlinth_ssh::detail
