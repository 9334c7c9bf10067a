#pragma once

#include <libssh/callbacks.h>
#include <libssh/libssh.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "vorlinth_ssh/auth/agent_client.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/client_config.hpp"
#include "vorlinth_ssh/extras/server_channel_policy.hpp"
#include "vorlinth_ssh/runtime.hpp"
#include "vorlinth_ssh/server_channels/forwarded_channel.hpp"

namespace vorlinth_ssh::detail {

class SessionThread;
class SessionLoop;

// libssh keeps one global request of a session in flight and hands its reply
// to whichever global-request call comes next, whoever sent it. Keep-alives
// and commands (remote forwards) take turns here so that neither collects
// the other's reply. Session thread only.
class GlobalRequestTurn {
public:
    // One command's place in the turn.
    struct Ticket {
        bool holding = false;
    };

    // Runs `call` (a libssh global-request function answering SSH_OK,
    // SSH_ERROR or SSH_AGAIN) once it is this command's turn; none while it
    // waits for the turn or for the reply.
    template <class Call>
    std::optional<int> step(Ticket& ticket, Call&& call) {
        if (!ticket.holding) {
            if (holder_ == Holder::Command) return std::nullopt;
            if (holder_ == Holder::Unclaimed) {
                // The call only collects the reply nobody waits for.
                if (call() == SSH_AGAIN) return std::nullopt;
                holder_ = Holder::Free;
            }
            holder_ = Holder::Command;
            ticket.holding = true;
        }
        const int rc = call();
        if (rc == SSH_AGAIN) return std::nullopt;
        holder_ = Holder::Free;
        ticket.holding = false;
        return rc;
    }
    // A command gave up while its request was in flight: its late reply is
    // left for the next caller to collect.
    void abandon(Ticket& ticket) {
        if (ticket.holding) holder_ = Holder::Unclaimed;
        ticket.holding = false;
    }
    // Keep-alives wait while a command's request is in flight; after one is
    // sent, its reply is left unclaimed.
    bool keepalive_may_send() const { return holder_ != Holder::Command; }
    void keepalive_sent() { holder_ = Holder::Unclaimed; }

private:
    enum class Holder { Free, Command, Unclaimed };
    Holder holder_ = Holder::Free;
};

// A running remote forward as the session thread sees it.
class RemoteForwardSink {
public:
    virtual ~RemoteForwardSink() = default;
    // Whether one more accepted channel may wait for the forward.
    virtual bool has_room() const = 0;
    // Session thread: a channel the server opened for this forward, accepted.
    virtual void deliver(ForwardedChannel channel) = 0;
    // Session thread: the connection ended; no channel comes any more.
    virtual void connection_ended() = 0;
};

// How agent channels reach the local agent once forwarding is enabled.
struct AgentForwarder {
    Runtime* runtime = nullptr;
    AgentEndpoints endpoints;
};

// Answers every channel the server opens on one connection (installed on the
// session while it is served) and hands the accepted ones on: forwarded TCP
// connections to their remote forward, agent channels to a relay toward the
// local agent. Reaching the agent happens on the runtime, never on the
// session's thread.
class ServerChannelHub {
public:
    ServerChannelHub(std::shared_ptr<AgentForwardingSlot> agent_forwarding, CancellationToken connection);
    ServerChannelHub(const ServerChannelHub&) = delete;
    ServerChannelHub& operator=(const ServerChannelHub&) = delete;

    // Session thread: from the start of serving to its end.
    void install(ssh_session session, SessionLoop& loop);
    void uninstall(ssh_session session);

    GlobalRequestTurn& global_requests() { return global_requests_; }
    // True while a remote forward of the session is starting or running.
    std::atomic<bool>& remote_forward_active() { return remote_forward_active_; }

    // The session's thread as channels refer to it (weakly); given by
    // whoever enables server-opened channels.
    void set_thread_ref(std::weak_ptr<SessionThread> thread);
    void set_agent_forwarder(std::optional<AgentForwarder> forwarder);

    // False once the connection has ended.
    bool add_remote_forward(const std::string& address, std::uint16_t port, std::shared_ptr<RemoteForwardSink> sink);
    void remove_remote_forward(const std::string& address, std::uint16_t port);

private:
    static ssh_channel on_agent_open(ssh_session session, void* data);
    static ssh_channel on_x11_open(ssh_session session, const char* originator, int port, void* data);
    static int on_message(ssh_session session, ssh_message message, void* data);
    static void on_connect_status(void* data, float status);

    ssh_channel open_agent_channel(ssh_session session);
    bool open_forwarded_channel(ssh_message message);

    std::shared_ptr<AgentForwardingSlot> agent_forwarding_;
    CancellationToken connection_;
    std::shared_ptr<RunningRemoteForwards> running_ = std::make_shared<RunningRemoteForwards>();
    std::shared_ptr<ChannelPermits> permits_ = ChannelPermits::create();
    ServerChannelPolicy policy_;
    GlobalRequestTurn global_requests_;
    std::atomic<bool> remote_forward_active_{false};

    // Session thread only.
    ssh_callbacks_struct callbacks_{};
    SessionLoop* loop_ = nullptr;

    mutable std::mutex mutex_;
    std::weak_ptr<SessionThread> thread_ref_;
    std::optional<AgentForwarder> forwarder_;
    std::map<std::pair<std::string, std::uint16_t>, std::shared_ptr<RemoteForwardSink>> sinks_;
    bool ended_ = false;
};

}  // namespace vorlinth_ssh::detail
