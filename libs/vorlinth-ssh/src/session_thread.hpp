#pragma once

#include <libssh/libssh.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/client_config.hpp"
#include "vorlinth_ssh/host_key_check.hpp"
#include "vorlinth_ssh/public_key.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh::detail {

class ServerChannelHub;

using Clock = std::chrono::steady_clock;

// What a finished handshake yields besides the session itself.
struct HandshakeInfo {
    PublicKey server_key;
    HostKeyAcceptance acceptance = HostKeyAcceptance::Known;
    std::optional<std::string> server_identification;
};

// One piece of work for a session's thread. `step` is called on that thread
// with the libssh session (non-blocking) after each pass of its event loop
// until it returns a result; then `done` gets the result, also on that thread.
// The command fails with ChannelTimeout(operation) at its deadline and with
// Cancelled when its token is cancelled (the cancel wakes the loop).
struct SessionCommand {
    std::move_only_function<std::optional<std::expected<void, SshError>>(ssh_session)> step;
    std::move_only_function<void(std::expected<void, SshError>)> done;
    std::optional<Clock::time_point> deadline;
    std::string operation;
    std::optional<CancellationToken> cancel;
    // Set when the step can only make progress after traffic on the session
    // or a wake(): the loop then sleeps until one of those (or the deadline)
    // instead of stepping the command every few milliseconds.
    bool event_driven = false;
    // Session thread, while the session runs: the command was dropped before
    // it finished (deadline, cancel, or a caller that stopped waiting), or its
    // success reached nobody. Undoes what its steps left behind.
    std::move_only_function<void()> abandon;
};

// The state of one hop's session loop: everything the loop touches. The
// loop's thread shares it, so it lives until the loop has ended even when the
// last owner lets go on that very thread.
class SessionLoop {
public:
    using HandshakeDone = std::move_only_function<void(std::expected<HandshakeInfo, SshError>)>;

    SessionLoop(int fd, ClientSetup setup, std::string user, std::optional<Clock::time_point> deadline,
                CancellationToken attempt_cancel, HandshakeDone on_handshake);
    ~SessionLoop();
    SessionLoop(const SessionLoop&) = delete;
    SessionLoop& operator=(const SessionLoop&) = delete;

    // The loop's thread: from the handshake to the disconnect.
    void run();

    void submit(SessionCommand command);
    // Asks for a disconnect with this description (the first one counts).
    // False once the session has ended.
    bool request_close(const std::string& description);
    void wait_finished();
    void enable_keepalives();
    bool finished() const;
    void wake();
    std::optional<SshError> end_error() const;
    const std::shared_ptr<ServerChannelHub>& server_channels() const { return server_channels_; }
    // Session thread: the protocol library finished a key exchange (a re-key
    // once serving started).
    void key_exchange_finished() { keys_changed_ = true; }

private:
    struct Serving;

    std::expected<HandshakeInfo, SshError> handshake(ssh_session session);
    void serve(ssh_session session);
    // The parts of one pass of serve(). False once a close was asked for.
    bool take_queued(Serving& serving);
    void step_active(Serving& serving, Clock::time_point now);
    void wait_for_events(Serving& serving, Clock::time_point now);
    static void acknowledge_received(Serving& serving);
    std::optional<SshError> check_liveness(Serving& serving);
    std::optional<SshError> check_new_keys(ssh_session session);
    void shut_down(Serving& serving, std::optional<SshError> ended);
    bool stop_requested() const;

    ClientSetup setup_;
    std::string user_;
    std::optional<Clock::time_point> deadline_;
    CancellationToken attempt_cancel_;
    HandshakeDone on_handshake_;
    // The connected socket, until libssh has started and owns it.
    vorlinth_domain::UniqueFd socket_;
    vorlinth_domain::UniqueFd wake_fd_;
    PublicKey accepted_key_;
    // Session thread only: a key exchange finished since the last look.
    bool keys_changed_ = false;
    std::atomic<bool> keepalives_enabled_{false};
    std::shared_ptr<ServerChannelHub> server_channels_;

    mutable std::mutex mutex_;
    std::condition_variable ended_;
    std::deque<SessionCommand> queue_;
    std::optional<std::string> close_description_;
    bool finished_ = false;
    std::optional<SshError> end_error_;

    CancellationToken::Registration attempt_registration_;
    CancellationToken::Registration connection_registration_;
};

// The thread that owns one hop's libssh session, from the handshake to the
// disconnect. Everything that touches the session runs on it. Releasing the
// last owner closes the session.
class SessionThread {
public:
    using HandshakeDone = SessionLoop::HandshakeDone;

    // Takes ownership of the connected socket `fd` and starts the handshake.
    SessionThread(int fd, ClientSetup setup, std::string user, std::optional<Clock::time_point> deadline,
                  CancellationToken attempt_cancel, HandshakeDone on_handshake);
    ~SessionThread();
    SessionThread(const SessionThread&) = delete;
    SessionThread& operator=(const SessionThread&) = delete;

    void submit(SessionCommand command) { loop_->submit(std::move(command)); }
    // Sends a disconnect (reason 11, "by application") with this description
    // and waits for the thread to end. Does nothing once the session ended.
    void close(const std::string& description);
    // Starts the keep-alive probes. Servers answer global requests only once
    // the user is authenticated (OpenSSH ignores them before), so the probes
    // wait for that; until then the connect and login deadlines bound the wait.
    void enable_keepalives() { loop_->enable_keepalives(); }
    bool finished() const { return loop_->finished(); }
    // Makes the thread run its active commands again now (a channel got
    // bytes to send, room to receive, or a close).
    void wake() { loop_->wake(); }
    // How the session ended on its own (none while it runs or after close()).
    std::optional<SshError> end_error() const { return loop_->end_error(); }
    // What answers the channels the server opens, and the turn of global
    // requests that remote forwards share with the keep-alives.
    const std::shared_ptr<ServerChannelHub>& server_channels() const { return loop_->server_channels(); }
    // The loop itself, for code that runs on the session's thread.
    SessionLoop& loop() { return *loop_; }

private:
    std::shared_ptr<SessionLoop> loop_;
    std::thread thread_;
};

// Sorts a libssh failure of the session into the classes the summaries need;
// `algorithm_failure` is what an AlgorithmFailureWatch kept, if anything.
ProtocolError classify_failure(ssh_session session, std::string_view algorithm_failure = {});
// The same from libssh's error text, its disconnect message (or null),
// whether the session is closed and the socket's pending error (or 0).
ProtocolError classify_failure_text(std::string text, const char* disconnect_message, bool closed, int socket_error);

}  // namespace vorlinth_ssh::detail
