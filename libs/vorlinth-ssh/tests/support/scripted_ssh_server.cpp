/*
 * Runs an SSH server inside the test process, on a loopback port, whose logins and channels behave
 * as the test scripted them. One thread runs ServerLoop, which takes one client at a time through
 * accept, key exchange and serving, and makes the libssh calls on the session. Tests use
 * ScriptedSshServer and ScriptedChannel, which leave requests in a shared state under its mutex
 * and wake the thread through an eventfd. Results return through the same state and its condition
 * variable. Shared ownership of that state lets a channel handle outlive the server.
 */
#include "support/scripted_ssh_server.hpp"

#include <arpa/inet.h>
#include <libssh/libssh.h>
#include <libssh/server.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

namespace vorlinth_ssh::testing {
namespace detail {

using Clock = std::chrono::steady_clock;

// One channel as both sides see it: the test's ScriptedChannel appends to outbound and sets the
// request flags, and pump_channels carries them out and reports back through inbound and the peer
// flags.
struct ScriptedChannelState {
    ssh_channel channel = nullptr;  // touched on the server thread only
    // The rest is guarded by the server's mutex.
    std::string inbound;
    std::string outbound;
    // Requested and sent are kept apart because EOF must wait until outbound is empty, which may
    // take several passes.
    bool eof_requested = false;
    bool eof_sent = false;
    bool close_requested = false;
    bool peer_eof = false;
    // Also set when the whole connection ends, so that waiting readers are released.
    bool peer_closed = false;
    bool gone = false;      // freed by the server (closed, or the connection ended)
    bool exit_sent = true;  // "exit-status" of a late-accepted open (only those send one)
};

// A channel open asked for by a test. The caller and the server thread share it, so the caller may
// give up waiting while the thread still holds the job and writes its result.
struct OpenJob {
    ServerChannelRequest request;
    Clock::time_point deadline;
    ssh_channel channel = nullptr;            // server thread only
    std::optional<ChannelOpenResult> result;  // guarded by the server's mutex
};

// Everything the test's threads and the server thread share. The configuration flags
// accept_public_keys and exec_ends_at_once are set before the thread starts and not changed
// afterwards, so the loop reads them without the mutex; hold_channel_opens can change later and is
// read under it.
struct ScriptedServerState {
    mutable std::mutex mutex;
    // One condition serves every kind of wait. Each waiter checks its own predicate, so changes
    // are announced with notify_all; notify_one could wake a waiter that was after something else.
    mutable std::condition_variable changed;

    KeyboardInteractiveScript script;
    bool accept_public_keys = false;
    bool hold_channel_opens = false;
    bool exec_ends_at_once = false;
    // Counts the opens held so far; it does not go down when they are answered.
    std::size_t held_opens = 0;
    std::optional<std::string> accept_held;  // bytes to send on each held open once accepted
    // The request to end, set by the destructor. The thread answers with `stopped` once it will
    // take no more work.
    bool stop = false;
    bool drop_client = false;
    bool stopped = false;

    // The latest login attempt.
    std::string user;
    // Counted for the latest login only and reset when a new one starts, whereas `connections`
    // adds up over the server's life.
    std::size_t challenges = 0;
    std::vector<std::vector<std::string>> answers;
    ScriptedLoginState login = ScriptedLoginState::None;

    bool connected = false;
    bool authenticated = false;
    std::size_t connections = 0;

    std::deque<std::shared_ptr<OpenJob>> new_jobs;

    int wake_fd = -1;
    ssh_bind bind = nullptr;
    int listen_fd = -1;
    std::uint16_t port = 0;
    std::string public_key_base64;
    std::string fingerprint;
    std::thread thread;

    // The eventfd belongs to the state rather than to the server: a ScriptedChannel kept after the
    // server is gone may still call wake(), and must not write to a descriptor number that
    // something else has since taken.
    ~ScriptedServerState() {
        if (wake_fd >= 0) ::close(wake_fd);
    }

    // Adds one to the eventfd's counter, which makes the server thread's poll return. Several
    // wakes before the thread looks merge into one, which is enough because each pass looks at all
    // the shared requests.
    void wake() const {
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wake_fd, &one, sizeof one);
    }
};

namespace {

// Reading sets the eventfd's counter back to zero; left unread, it would make each later poll
// return at once and the loop spin. The descriptor is non-blocking, so a read with nothing pending
// returns too.
int drain_wake(socket_t fd, int, void*) {
    std::uint64_t value = 0;
    [[maybe_unused]] auto n = ::read(fd, &value, sizeof value);
    return 0;
}

std::optional<std::uint32_t> refusal_reason(std::string_view text) {
    // libssh: "Channel opening failure: channel N error (CODE) description"
    auto at = text.find("error (");
    // Both parts must be present, so another libssh error gives nullopt and is reported as a
    // failure rather than a refusal by the client.
    if (text.find("Channel opening failure") == std::string_view::npos || at == std::string_view::npos)
        return std::nullopt;
    // The 7 skips "error (" itself, and strtoul stops at the closing bracket: "... channel 43
    // error (1) denied" gives 1.
    return static_cast<std::uint32_t>(std::strtoul(std::string(text.substr(at + 7)).c_str(), nullptr, 10));
}

// Everything the server thread owns.
class ServerLoop {
public:
    ServerLoop(std::shared_ptr<ScriptedServerState> state, ssh_bind bind, int listen_fd)
        : state_(std::move(state)), bind_(bind), listen_fd_(listen_fd) {}

    // The two pointers tell the phase: no session_ means waiting for a client, a session_ without
    // event_ means key exchange, and both mean serving. Each step waits for a short time at most,
    // so a stop request is noticed soon.
    void run() {
        while (!stopping()) {
            // Before key exchange is done no pass runs the open jobs, so a test asking for a
            // channel is answered here instead of waiting out its timeout.
            if (event_ == nullptr) refuse_new_jobs("no client is logged in");
            if (session_ == nullptr) {
                std::lock_guard lock(state_->mutex);
                // A drop request left from a time without a client would otherwise hit the next
                // one to connect.
                state_->drop_client = false;  // nobody to drop
            }
            if (session_ == nullptr) {
                accept_next();
            } else if (event_ == nullptr) {
                continue_key_exchange();
            } else {
                serve_pass();
            }
        }
        drop_session();
        {
            // Set before the last refusal. open_channel checks `stopped` and queues its job under
            // the same lock, so a job is either queued in time to be refused below or not queued
            // at all.
            std::lock_guard lock(state_->mutex);
            state_->stopped = true;
        }
        refuse_new_jobs("server stopped");
        // Needed even without jobs to refuse: readers of channels also wait for `stopped`.
        state_->changed.notify_all();
    }

private:
    bool stopping() const {
        std::lock_guard lock(state_->mutex);
        return state_->stop;
    }

    void accept_next() {
        pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {state_->wake_fd, POLLIN, 0}};
        // Returns to run() after 50 ms at the latest, where stop and new jobs are looked at again.
        if (::poll(fds, 2, 50) <= 0) return;
        if (fds[1].revents & POLLIN) drain_wake(state_->wake_fd, 0, nullptr);
        if ((fds[0].revents & POLLIN) == 0) return;
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        session_ = ssh_new();
        if (ssh_bind_accept_fd(bind_, session_, fd) != SSH_OK) {
            ssh_free(session_);
            session_ = nullptr;
            ::close(fd);
            return;
        }
        ssh_set_auth_methods(session_, state_->accept_public_keys
                                           ? SSH_AUTH_METHOD_INTERACTIVE | SSH_AUTH_METHOD_PUBLICKEY
                                           : SSH_AUTH_METHOD_INTERACTIVE);
        // Non-blocking from the start, so that key exchange and channel calls give SSH_AGAIN
        // instead of holding up the only server thread.
        ssh_set_blocking(session_, 0);
        kex_deadline_ = Clock::now() + std::chrono::seconds(10);
    }

    // Called again on each pass until the exchange ends. Creating event_ on success is what moves
    // the loop on to serving; an error or 10 seconds without an end drops the client.
    void continue_key_exchange() {
        int rc = ssh_handle_key_exchange(session_);
        if (rc == SSH_OK) {
            event_ = ssh_event_new();
            ssh_event_add_session(event_, session_);
            // From here on wakes arrive through the session's event, so ssh_event_dopoll ends
            // early when a test leaves a request.
            ssh_event_add_fd(event_, state_->wake_fd, POLLIN, drain_wake, nullptr);
            std::lock_guard lock(state_->mutex);
            state_->connected = true;
            ++state_->connections;
            state_->changed.notify_all();
            return;
        }
        if (rc != SSH_AGAIN || Clock::now() >= kex_deadline_) {
            drop_session();
            return;
        }
        short events = POLLIN;
        // Write readiness is asked for only while libssh has output waiting; a socket is nearly
        // always writable, and polling for it regardless would turn the wait into a busy loop.
        if ((ssh_get_poll_flags(session_) & SSH_WRITE_PENDING) != 0) events |= POLLOUT;
        pollfd fds[2] = {{ssh_get_fd(session_), events, 0}, {state_->wake_fd, POLLIN, 0}};
        if (::poll(fds, 2, 20) > 0 && (fds[1].revents & POLLIN)) drain_wake(state_->wake_fd, 0, nullptr);
    }

    // One round of serving: let libssh handle packets for up to 20 ms, answer the messages that
    // came of it, then act on what is due or requested. The drop and the check for a lost
    // connection come last, since drop_session frees the session the earlier steps use.
    void serve_pass() {
        ssh_event_dopoll(event_, 20);
        while (ssh_message message = ssh_message_get(session_))
            handle(message);
        send_due_challenge();
        accept_held_opens();
        run_open_jobs();
        pump_channels();
        bool drop = false;
        {
            std::lock_guard lock(state_->mutex);
            // Read and cleared in one step under the lock, so one request drops one client.
            drop = std::exchange(state_->drop_client, false);
        }
        if (drop) {
            // Close the socket under libssh, so no disconnect message goes out.
            ::shutdown(ssh_get_fd(session_), SHUT_RDWR);
            drop_session();
            return;
        }
        int status = ssh_get_status(session_);
        if (ssh_is_connected(session_) == 0 || (status & (SSH_CLOSED | SSH_CLOSED_ERROR)) != 0) drop_session();
    }

    // Each path has to settle who owns the message: the login handlers take it over, a held open
    // goes to held_, and the rest is freed here once answered.
    void handle(ssh_message message) {
        if (ssh_message_type(message) == SSH_REQUEST_AUTH &&
            ssh_message_subtype(message) == SSH_AUTH_METHOD_INTERACTIVE) {
            keyboard_interactive(message);
            return;
        }
        if (ssh_message_type(message) == SSH_REQUEST_AUTH &&
            ssh_message_subtype(message) == SSH_AUTH_METHOD_PUBLICKEY && state_->accept_public_keys) {
            public_key(message);
            return;
        }
        // Comes before the check for held opens, so with both options set session channels are
        // accepted at once and only other channel types are held.
        if (state_->exec_ends_at_once && answer_session(message)) {
            ssh_message_free(message);
            return;
        }
        if (ssh_message_type(message) == SSH_REQUEST_CHANNEL_OPEN) {
            std::lock_guard lock(state_->mutex);
            if (state_->hold_channel_opens) {
                // Kept without a reply, so the client's open stays pending. The message is freed
                // when the open is accepted later or when the connection ends.
                held_.push_back(message);
                ++state_->held_opens;
                state_->changed.notify_all();
                return;
            }
        }
        // libssh's default answer is a refusal. This also meets the opens that come after
        // accept_held_channel_opens has switched holding off.
        ssh_message_reply_default(message);
        ssh_message_free(message);
    }

    // Session channels and their "exec" requests (exec_ends_at_once). The
    // channels stay known to libssh until the session ends, which frees them.
    bool answer_session(ssh_message message) {
        if (ssh_message_type(message) == SSH_REQUEST_CHANNEL_OPEN &&
            ssh_message_subtype(message) == SSH_CHANNEL_SESSION) {
            // False when the accept fails; the message then goes on through the other branches of
            // handle().
            return ssh_message_channel_request_open_reply_accept(message) != nullptr;
        }
        if (ssh_message_type(message) != SSH_REQUEST_CHANNEL ||
            ssh_message_subtype(message) != SSH_CHANNEL_REQUEST_EXEC) {
            return false;
        }
        ssh_channel channel = ssh_message_channel_request_channel(message);
        // Corked, the four messages leave together once it is undone. libssh
        // writes only the first at once and the rest when the socket next
        // polls writable, so the cork stays on until all are written.
        const int fd = ssh_get_fd(session_);
        int cork = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_CORK, &cork, sizeof cork);
        ssh_message_channel_request_reply_success(message);
        ssh_channel_request_send_exit_status(channel, 0);
        ssh_channel_send_eof(channel);
        ssh_channel_close(channel);
        // Blocks the server thread for up to 5 seconds, which the non-blocking session would not
        // do by itself.
        ssh_blocking_flush(session_, 5000);
        cork = 0;
        ::setsockopt(fd, IPPROTO_TCP, TCP_CORK, &cork, sizeof cork);
        return true;
    }

    void accept_held_opens() {
        std::optional<std::string> bytes;
        {
            std::lock_guard lock(state_->mutex);
            // An empty string still means "accept"; only nullopt means that nobody asked. Taking
            // the value also resets it, which is what accept_held_channel_opens waits for.
            bytes = std::exchange(state_->accept_held, std::nullopt);
        }
        if (!bytes) return;
        // Emptying held_ as the loop starts keeps drop_session from freeing these messages a
        // second time.
        for (ssh_message message : std::exchange(held_, {})) {
            if (ssh_channel channel = ssh_message_channel_request_open_reply_accept(message)) {
                auto state = std::make_shared<ScriptedChannelState>();
                state->channel = channel;
                state->outbound = *bytes;
                // Marks this channel as owing an exit status; channels from elsewhere keep the
                // default of true and send none.
                state->exit_sent = false;
                channels_.push_back(std::move(state));
            }
            ssh_message_free(message);
        }
        // Called without the mutex held, because pump_channels locks it itself and std::mutex is
        // not recursive.
        pump_channels();  // the bytes go out before anything the client sends next is answered
        for (auto& channel : channels_) {
            // The exit status follows the data: a channel with bytes still queued, or one the
            // client has closed, is passed over.
            if (channel->outbound.empty() && !channel->peer_closed && !channel->exit_sent) {
                ssh_channel_request_send_exit_status(channel->channel, 0);
                channel->exit_sent = true;
            }
        }
        state_->changed.notify_all();
    }

    // Public-key login takes up to two messages. A client may first ask whether a key would do,
    // without a signature, and is told yes; the signed request then arrives as VALID if libssh
    // could verify it. The key itself is compared with nothing, so whichever key the client can
    // sign with is accepted.
    void public_key(ssh_message message) {
// libssh 0.10 marks the public-key state query deprecated without a replacement
// for message-based servers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        auto key_state = ssh_message_auth_publickey_state(message);
#pragma GCC diagnostic pop
        std::lock_guard lock(state_->mutex);
        state_->user = ssh_message_auth_user(message) ? ssh_message_auth_user(message) : "";
        if (key_state == SSH_PUBLICKEY_STATE_NONE) {
            ssh_message_auth_reply_pk_ok_simple(message);
            state_->login = ScriptedLoginState::InProgress;
        } else if (key_state == SSH_PUBLICKEY_STATE_VALID) {
            ssh_message_auth_reply_success(message, 0);
            state_->login = ScriptedLoginState::Accepted;
            state_->authenticated = true;
        } else {
            ssh_message_reply_default(message);
            state_->login = ScriptedLoginState::Refused;
        }
        state_->changed.notify_all();
        ssh_message_free(message);
    }

    // Handles both the request that starts a login and each set of answers. While rounds remain,
    // the message is kept and send_due_challenge replies to it later; after the last round the
    // script's verdict is the reply.
    void keyboard_interactive(ssh_message message) {
        std::unique_lock lock(state_->mutex);
        if (ssh_message_auth_kbdint_is_response(message) == 0) {
            // The login works on its own copy, so set_script during a login takes effect with the
            // next one.
            script_ = state_->script;
            round_ = 0;
            state_->user = ssh_message_auth_user(message) ? ssh_message_auth_user(message) : "";
            state_->challenges = 0;
            state_->answers.clear();
            state_->login = ScriptedLoginState::InProgress;
        } else {
            std::vector<std::string> answers;
            int count = ssh_userauth_kbdint_getnanswers(session_);
            for (int i = 0; i < count; ++i) {
                const char* answer = ssh_userauth_kbdint_getanswer(session_, static_cast<unsigned>(i));
                answers.emplace_back(answer ? answer : "");
            }
            state_->answers.push_back(std::move(answers));
            // With two rounds, the request leaves round_ at 0 and the answers move it to 1 and
            // then 2, where no round is left and the verdict follows. A script without rounds
            // gives its verdict to the first request.
            ++round_;
        }
        state_->changed.notify_all();
        // A client may start over before the delayed challenge went out; the older message is then
        // released unanswered.
        if (pending_challenge_ != nullptr) ssh_message_free(pending_challenge_);
        pending_challenge_ = nullptr;
        if (round_ < script_.rounds.size()) {
            pending_challenge_ = message;
            challenge_due_ = Clock::now() + script_.rounds[round_].delay;
            return;
        }
        switch (script_.verdict) {
            case ScriptedVerdict::Accept:
                ssh_message_auth_reply_success(message, 0);
                state_->login = ScriptedLoginState::Accepted;
                state_->authenticated = true;
                break;
            case ScriptedVerdict::Refuse:
                ssh_message_reply_default(message);
                state_->login = ScriptedLoginState::Refused;
                break;
            case ScriptedVerdict::PartialSuccess:
                // Names the methods that can still complete the login, which the client reads from
                // the partial-success reply.
                ssh_message_auth_set_methods(message, SSH_AUTH_METHOD_PUBLICKEY);
                ssh_message_auth_reply_success(message, 1);
                state_->login = ScriptedLoginState::PartialSuccess;
                break;
        }
        state_->changed.notify_all();
        ssh_message_free(message);
    }

    // Runs on each pass, so a round's delay passes without blocking the thread; a challenge leaves
    // at the first pass after it is due.
    void send_due_challenge() {
        if (pending_challenge_ == nullptr || Clock::now() < challenge_due_) return;
        const auto& round = script_.rounds[round_];
        std::vector<const char*> texts;
        std::vector<char> echo;
        for (const auto& prompt : round.prompts) {
            // These pointers refer to strings inside script_, which stays unchanged during the
            // call because only this thread replaces it.
            texts.push_back(prompt.text.c_str());
            echo.push_back(prompt.echo ? 1 : 0);
        }
        // libssh refuses an empty prompt array, so a round without prompts
        // still hands it a valid (unused) one.
        const char* none = "";
        char no_echo = 0;
        ssh_message_auth_interactive_request(pending_challenge_, round.name.c_str(), round.instruction.c_str(),
                                             static_cast<unsigned>(texts.size()), texts.empty() ? &none : texts.data(),
                                             echo.empty() ? &no_echo : echo.data());
        // The message is used up by this challenge. The client's answers come as a new message,
        // which keyboard_interactive takes in.
        ssh_message_free(pending_challenge_);
        pending_challenge_ = nullptr;
        std::lock_guard lock(state_->mutex);
        ++state_->challenges;
        state_->changed.notify_all();
    }

    // Starts an open or asks how it stands: on a non-blocking session libssh returns SSH_AGAIN
    // until the client answers, and run_open_jobs repeats the same call on the same channel each
    // pass.
    int open(OpenJob& job) {
        const auto& r = job.request;
        switch (r.type) {
            case ServerChannelType::AuthAgent:
                return ssh_channel_open_auth_agent(job.channel);
            case ServerChannelType::X11:
                return ssh_channel_open_x11(job.channel, r.originator_address.c_str(), r.originator_port);
            case ServerChannelType::ForwardedTcpip:
                return ssh_channel_open_reverse_forward(job.channel, r.connected_address.c_str(), r.connected_port,
                                                        r.originator_address.c_str(), r.originator_port);
            case ServerChannelType::Session:
                return ssh_channel_open_session(job.channel);
        }
        return SSH_ERROR;
    }

    // Gives each waiting job a result, which frees the open_channel calls blocked on them. Opens
    // already sent to the client are in jobs_ and are not touched.
    void refuse_new_jobs(const char* why) {
        std::lock_guard lock(state_->mutex);
        for (auto& job : state_->new_jobs)
            job->result = ChannelOpenResult{ChannelOpenOutcome::Failed, std::nullopt, why, nullptr};
        if (!state_->new_jobs.empty()) state_->changed.notify_all();
        state_->new_jobs.clear();
    }

    // Works in two steps: new jobs move from the shared queue to jobs_ under the lock, then each
    // job in jobs_ is tried without it. Tests can thus queue more while opens are under way.
    void run_open_jobs() {
        {
            std::lock_guard lock(state_->mutex);
            while (!state_->new_jobs.empty()) {
                auto job = std::move(state_->new_jobs.front());
                state_->new_jobs.pop_front();
                // A client can be connected but not logged in yet; channels belong to the time
                // after login, so such a job fails at once.
                if (!state_->authenticated) {
                    job->result =
                        ChannelOpenResult{ChannelOpenOutcome::Failed, std::nullopt, "no client is logged in", nullptr};
                    continue;
                }
                job->channel = ssh_channel_new(session_);
                jobs_.push_back(std::move(job));
            }
        }
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            auto& job = **it;
            int rc = open(job);
            std::optional<ChannelOpenResult> result;
            if (rc == SSH_OK) {
                auto channel = std::make_shared<ScriptedChannelState>();
                channel->channel = job.channel;
                channels_.push_back(channel);
                result = ChannelOpenResult{ChannelOpenOutcome::Accepted, std::nullopt, {}, nullptr};
                // The list entry and the test's handle share one channel state, which is how later
                // writes and reads meet pump_channels.
                result->channel = std::make_shared<ScriptedChannel>(state_, channel);
            } else if (rc == SSH_ERROR) {
                std::string text = ssh_get_error(session_);
                // A reason code in the error text means that the client answered and said no.
                // Without one, the open failed for some other cause.
                auto reason = refusal_reason(text);
                result = ChannelOpenResult{reason ? ChannelOpenOutcome::Refused : ChannelOpenOutcome::Failed, reason,
                                           text, nullptr};
                ssh_channel_free(job.channel);
            } else if (Clock::now() >= job.deadline) {
                result =
                    ChannelOpenResult{ChannelOpenOutcome::NoAnswer, std::nullopt, "no answer from the client", nullptr};
                // A late answer must find the channel still known to libssh.
                abandoned_.push_back(job.channel);
            }
            // Still unanswered and within its deadline, so it stays for the next pass.
            if (!result) {
                ++it;
                continue;
            }
            std::lock_guard lock(state_->mutex);
            // Set before the erase, which gives up the server's share of the job; `job` may refer
            // to a destroyed object after that.
            job.result = std::move(result);
            state_->changed.notify_all();
            it = jobs_.erase(it);
        }
    }

    // Moves bytes between libssh and the shared buffers for each channel. The mutex is held
    // throughout, which is bearable because the session is non-blocking and the work per channel
    // is limited.
    void pump_channels() {
        std::lock_guard lock(state_->mutex);
        char buffer[16384];
        for (auto it = channels_.begin(); it != channels_.end();) {
            auto& c = **it;
            // Close comes first, so bytes still in outbound are discarded; a test that needs them
            // sent calls flush() before close().
            if (c.close_requested) {
                ssh_channel_close(c.channel);
                ssh_channel_free(c.channel);
                c.gone = true;
                it = channels_.erase(it);
                continue;
            }
            // At most 8 reads of 16384 bytes, 131072 in all, per channel and pass, so that a busy
            // channel cannot hold up the others.
            for (int reads = 0; reads < 8; ++reads) {
                int n = ssh_channel_read_nonblocking(c.channel, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                c.inbound.append(buffer, static_cast<std::size_t>(n));
            }
            // Asked after the reads, so the bytes just taken are in inbound before a reader is
            // told that the stream ended.
            if (ssh_channel_is_eof(c.channel) != 0) c.peer_eof = true;
            if (ssh_channel_is_closed(c.channel) != 0) c.peer_closed = true;
            if (!c.outbound.empty() && !c.peer_closed) {
                int n = ssh_channel_write(c.channel, c.outbound.data(), static_cast<std::uint32_t>(c.outbound.size()));
                // The client's window may take only a part: if 32768 of 40000 bytes go out, 7232
                // stay for the next pass.
                if (n > 0) c.outbound.erase(0, static_cast<std::size_t>(n));
            }
            // No data may follow EOF on an SSH channel, so it waits until everything queued has
            // been written.
            if (c.outbound.empty() && c.eof_requested && !c.eof_sent && !c.peer_closed) {
                ssh_channel_send_eof(c.channel);
                c.eof_sent = true;
            }
            ++it;
        }
        state_->changed.notify_all();
    }

    // Ends the current client and returns the loop to accepting; does nothing without a session.
    // Shared state is settled first so that waiting tests see the end, then messages and event are
    // released, and the session goes last because they refer to it.
    void drop_session() {
        if (session_ == nullptr) return;
        {
            std::lock_guard lock(state_->mutex);
            for (auto& channel : channels_) {
                // From here the handles must leave libssh's channel alone, as it is freed with the
                // session.
                channel->gone = true;
                channel->peer_closed = true;
            }
            for (auto& job : jobs_)
                job->result = ChannelOpenResult{ChannelOpenOutcome::Failed, std::nullopt, "connection ended", nullptr};
            state_->connected = false;
            state_->authenticated = false;
            // A login cut off midway counts as refused, or wait_login_finished would sit out its
            // whole timeout.
            if (state_->login == ScriptedLoginState::InProgress) state_->login = ScriptedLoginState::Refused;
            state_->changed.notify_all();
        }
        channels_.clear();
        jobs_.clear();
        abandoned_.clear();  // freed with the session
        for (ssh_message message : std::exchange(held_, {}))
            ssh_message_free(message);
        if (pending_challenge_ != nullptr) ssh_message_free(pending_challenge_);
        pending_challenge_ = nullptr;
        if (event_ != nullptr) {
            ssh_event_remove_fd(event_, state_->wake_fd);
            ssh_event_remove_session(event_, session_);
            ssh_event_free(event_);
            event_ = nullptr;
        }
        if (ssh_is_connected(session_) != 0) ssh_disconnect(session_);
        ssh_free(session_);
        session_ = nullptr;
    }

    std::shared_ptr<ScriptedServerState> state_;
    ssh_bind bind_;
    int listen_fd_;
    ssh_session session_ = nullptr;
    ssh_event event_ = nullptr;
    Clock::time_point kex_deadline_;

    // The script, round and pending message below describe the login in progress and are used by
    // the server thread alone, so they need no lock.
    KeyboardInteractiveScript script_;
    std::size_t round_ = 0;
    ssh_message pending_challenge_ = nullptr;
    Clock::time_point challenge_due_;

    std::vector<std::shared_ptr<OpenJob>> jobs_;
    std::vector<std::shared_ptr<ScriptedChannelState>> channels_;
    std::vector<ssh_channel> abandoned_;
    std::vector<ssh_message> held_;
};

}  // namespace

}  // namespace detail

using detail::Clock;

ScriptedChannel::ScriptedChannel(std::shared_ptr<detail::ScriptedServerState> server,
                                 std::shared_ptr<detail::ScriptedChannelState> state)
    : server_(std::move(server)), state_(std::move(state)) {}

// Only queues the bytes; true means that they were accepted for sending, not that they left. After
// send_eof() or the end of the channel it refuses.
bool ScriptedChannel::write(std::string_view bytes) {
    {
        std::lock_guard lock(server_->mutex);
        if (state_->gone || state_->peer_closed || state_->eof_requested || server_->stopped) return false;
        state_->outbound.append(bytes);
    }
    server_->wake();
    return true;
}

// Waits for the full count, but returns what is there when the peer ends, the server stops or time
// runs out, so the result may be shorter. With "hello" buffered, read(3) gives "hel" and leaves
// "lo" for the next call.
std::string ScriptedChannel::read(std::size_t bytes, std::chrono::milliseconds timeout) {
    std::unique_lock lock(server_->mutex);
    server_->changed.wait_for(lock, timeout, [&] {
        return state_->inbound.size() >= bytes || state_->peer_eof || state_->peer_closed || server_->stopped;
    });
    std::string out = state_->inbound.substr(0, bytes);
    state_->inbound.erase(0, out.size());
    return out;
}

// True once libssh has taken all the queued bytes; the client need not have received them yet.
bool ScriptedChannel::flush(std::chrono::milliseconds timeout) {
    std::unique_lock lock(server_->mutex);
    return server_->changed.wait_for(lock, timeout, [&] { return state_->outbound.empty(); });
}

void ScriptedChannel::send_eof() {
    {
        std::lock_guard lock(server_->mutex);
        state_->eof_requested = true;
    }
    server_->wake();
}

void ScriptedChannel::close() {
    {
        std::lock_guard lock(server_->mutex);
        state_->close_requested = true;
    }
    server_->wake();
}

// A close counts as well, since a peer may close without sending EOF first.
bool ScriptedChannel::wait_peer_eof(std::chrono::milliseconds timeout) {
    std::unique_lock lock(server_->mutex);
    return server_->changed.wait_for(lock, timeout, [&] { return state_->peer_eof || state_->peer_closed; });
}

bool ScriptedChannel::wait_peer_closed(std::chrono::milliseconds timeout) {
    std::unique_lock lock(server_->mutex);
    return server_->changed.wait_for(lock, timeout, [&] { return state_->peer_closed; });
}

// Sets up the state, host key, bind and listening socket in that order, and starts the thread last
// because the loop uses them all without further checks.
ScriptedSshServer::ScriptedSshServer(ScriptedServerOptions options)
    : state_(std::make_shared<detail::ScriptedServerState>()) {
    state_->script = std::move(options.script);
    state_->accept_public_keys = options.accept_public_keys;
    state_->hold_channel_opens = options.hold_channel_opens;
    state_->exec_ends_at_once = options.exec_ends_at_once;
    state_->wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

    ssh_key key = nullptr;
    if (ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &key) != SSH_OK)
        throw std::runtime_error("host key generation failed");
    char* base64 = nullptr;
    ssh_pki_export_pubkey_base64(key, &base64);
    state_->public_key_base64 = base64 ? base64 : "";
    ssh_string_free_char(base64);
    unsigned char* hash = nullptr;
    std::size_t hash_length = 0;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hash_length) == 0) {
        char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, hash_length);
        // Stays empty if the hash or its text cannot be made.
        state_->fingerprint = text ? text : "";
        ssh_string_free_char(text);
        ssh_clean_pubkey_hash(&hash);
    }

    state_->bind = ssh_bind_new();
    bool no_config = false;
    // Keeps libssh from reading the machine's own server configuration, which could change how the
    // tests behave. It has to be set before the bind is first used.
    ssh_bind_options_set(state_->bind, SSH_BIND_OPTIONS_PROCESS_CONFIG, &no_config);
    // The bind takes the key and frees it with itself.
    ssh_bind_options_set(state_->bind, SSH_BIND_OPTIONS_IMPORT_KEY, key);

    state_->listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    // The port is left at 0, so the kernel picks a free one and servers in parallel tests don't
    // collide; getsockname below reads back which it was.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (state_->listen_fd < 0 ||
        ::bind(state_->listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(state_->listen_fd, 8) != 0 ||
        ::getsockname(state_->listen_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error(std::string("listening socket: ") + std::strerror(errno));
    state_->port = ntohs(address.sin_port);

    // The thread holds its own reference to the state, so it doesn't depend on the
    // ScriptedSshServer object's members.
    state_->thread = std::thread([state = state_] {
        detail::ServerLoop loop(state, state->bind, state->listen_fd);
        loop.run();
    });
}

ScriptedSshServer::~ScriptedSshServer() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stop = true;
    }
    state_->wake();
    // The loop uses the bind and the listening socket until it returns, so both are released only
    // after the join.
    state_->thread.join();
    ssh_bind_free(state_->bind);
    ::close(state_->listen_fd);
    // Handles of channels may outlive the server; they only see `stopped`.
}

std::uint16_t ScriptedSshServer::port() const {
    return state_->port;
}

std::string ScriptedSshServer::known_hosts_line() const {
    // Host and port are written in the bracketed form that known_hosts files use for ports other
    // than 22.
    return "[127.0.0.1]:" + std::to_string(state_->port) + " ssh-ed25519 " + state_->public_key_base64;
}

void ScriptedSshServer::write_known_hosts(const std::filesystem::path& path) const {
    // Appends, so several servers can share one file and existing entries stay.
    std::ofstream(path, std::ios::app) << known_hosts_line() << "\n";
}

std::string ScriptedSshServer::host_key_fingerprint() const {
    return state_->fingerprint;
}

void ScriptedSshServer::set_script(KeyboardInteractiveScript script) {
    std::lock_guard lock(state_->mutex);
    state_->script = std::move(script);
}

std::string ScriptedSshServer::login_user() const {
    std::lock_guard lock(state_->mutex);
    return state_->user;
}

std::size_t ScriptedSshServer::challenges_sent() const {
    std::lock_guard lock(state_->mutex);
    return state_->challenges;
}

std::vector<std::vector<std::string>> ScriptedSshServer::answers() const {
    std::lock_guard lock(state_->mutex);
    return state_->answers;
}

ScriptedLoginState ScriptedSshServer::login_state() const {
    std::lock_guard lock(state_->mutex);
    return state_->login;
}

// On timeout this returns the state as it stands, which may still be None or InProgress. A
// finished earlier login satisfies it at once, as the state is reset only when the next login
// begins.
ScriptedLoginState ScriptedSshServer::wait_login_finished(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, timeout, [&] {
        return state_->login != ScriptedLoginState::None && state_->login != ScriptedLoginState::InProgress;
    });
    return state_->login;
}

bool ScriptedSshServer::wait_authenticated(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, timeout, [&] { return state_->authenticated; });
}

// Connected means that key exchange is done, so this is true at once when no client has got that
// far.
bool ScriptedSshServer::wait_disconnected(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, timeout, [&] { return !state_->connected; });
}

// Cuts the connection without a disconnect message, and returns once the server thread has given
// up the session or the timeout has passed.
bool ScriptedSshServer::disconnect_client(std::chrono::milliseconds timeout) {
    {
        std::lock_guard lock(state_->mutex);
        state_->drop_client = true;
    }
    state_->wake();
    return wait_disconnected(timeout);
}

std::size_t ScriptedSshServer::connections() const {
    std::lock_guard lock(state_->mutex);
    return state_->connections;
}

ChannelOpenResult ScriptedSshServer::open_channel(const ServerChannelRequest& request,
                                                  std::chrono::milliseconds timeout) {
    // Shared with the server thread, so the job stays valid for whichever side finishes last.
    auto job = std::make_shared<detail::OpenJob>();
    job->request = request;
    job->deadline = Clock::now() + timeout;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopped) return {ChannelOpenOutcome::Failed, std::nullopt, "server stopped", nullptr};
        state_->new_jobs.push_back(job);
    }
    state_->wake();
    std::unique_lock lock(state_->mutex);
    // The server thread answers by the job's deadline; the margin only guards
    // against a stuck thread.
    state_->changed.wait_for(lock, timeout + std::chrono::seconds(5), [&] { return job->result.has_value(); });
    if (!job->result) return {ChannelOpenOutcome::Failed, std::nullopt, "server thread did not answer", nullptr};
    return *job->result;
}

}  // namespace vorlinth_ssh::testing

namespace vorlinth_ssh::testing {

std::size_t ScriptedSshServer::held_channel_opens() const {
    std::lock_guard lock(state_->mutex);
    return state_->held_opens;
}

void ScriptedSshServer::accept_held_channel_opens(std::string bytes) {
    {
        std::lock_guard lock(state_->mutex);
        // Cleared together with the request, so opens that arrive afterwards get the default
        // refusal instead of being held with nobody to answer them.
        state_->hold_channel_opens = false;
        state_->accept_held = std::move(bytes);
    }
    state_->wake();
    std::unique_lock lock(state_->mutex);
    // Waits until the server thread has picked up the request, or has stopped and won't.
    state_->changed.wait_for(lock, 5s, [&] { return !state_->accept_held || state_->stopped; });
}

}  // namespace vorlinth_ssh::testing
