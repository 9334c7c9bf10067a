/*
 * Answers the channel opens a server sends on one SSH session and routes the accepted ones to
 * their consumers. libssh calls the static callbacks with the hub as user data. They ask the
 * policy for a decision, then adopt the raw channel into the session loop and pass it to a remote
 * forward's sink or to an agent relay task. The mutex guards the sinks, the forwarder, the thread
 * reference and the ended flag, while the loop pointer belongs to the session thread. Install
 * comes before any channel can be accepted, and uninstall ends that for good.
 */
#include "server_channels/server_channel_hub.hpp"

#include <libssh/server.h>

#include "channels/adopted_channel.hpp"
#include "log.hpp"
#include "server_channels/agent_channel_task.hpp"
#include "session_thread.hpp"

namespace vorlinth_ssh::detail {

namespace {

const char* channel_type_name(int subtype) {
    switch (subtype) {
        case SSH_CHANNEL_SESSION:
            return "session";
        case SSH_CHANNEL_DIRECT_TCPIP:
            return "direct-tcpip";
        case SSH_CHANNEL_FORWARDED_TCPIP:
            return "forwarded-tcpip";
        case SSH_CHANNEL_X11:
            return "x11";
        case SSH_CHANNEL_AUTH_AGENT:
            return "auth-agent@openssh.com";
        default:
            return "unknown";
    }
}

// Adopted channels make no requests, so the channel time-out is never used.
SshCommandHandle handle_of(std::weak_ptr<SessionThread> thread) {
    SshCommandHandle handle;
    handle.session = std::move(thread);
    return handle;
}

}  // namespace

// The policy is built from the members, not the parameters, which have been moved from by then. It
// therefore has to stay declared after the slot, the running forwards and the permits.
ServerChannelHub::ServerChannelHub(std::shared_ptr<AgentForwardingSlot> agent_forwarding, CancellationToken connection)
    : agent_forwarding_(std::move(agent_forwarding)),
      connection_(std::move(connection)),
      policy_(agent_forwarding_, running_, permits_) {}

void ServerChannelHub::install(ssh_session session, SessionLoop& loop) {
    // Set before any callback is registered, since the callbacks use it to adopt channels.
    loop_ = &loop;
    callbacks_ = {};
    callbacks_.userdata = this;
    callbacks_.channel_open_request_auth_agent_function = &ServerChannelHub::on_agent_open;
    callbacks_.channel_open_request_x11_function = &ServerChannelHub::on_x11_open;
    callbacks_.connect_status_function = &ServerChannelHub::on_connect_status;
    // Fills in the structure's size, which libssh checks before it uses the callbacks. libssh
    // keeps the pointer and makes no copy, so the structure is a member and not a local.
    ssh_callbacks_init(&callbacks_);
    ssh_set_callbacks(session, &callbacks_);
    // Every other channel open, and any request nothing else answered, comes
    // here; without it libssh would keep such messages unanswered for ever.
    ssh_set_message_callback(session, &ServerChannelHub::on_message, this);
}

// A session has one set of callbacks, and libssh reports the progress of a
// re-key only there: a finished exchange goes on to the loop.
void ServerChannelHub::on_connect_status(void* data, float status) {
    auto* hub = static_cast<ServerChannelHub*>(data);
    // Progress runs from 0 to 1, so a report of 0.8 is ignored and 1.0 is passed on. The loop
    // pointer is null once the hub is uninstalled.
    if (status >= 1.0F && hub->loop_ != nullptr) hub->loop_->key_exchange_finished();
}

void ServerChannelHub::uninstall(ssh_session session) {
    ssh_set_message_callback(session, nullptr, nullptr);
    std::map<std::pair<std::string, std::uint16_t>, std::shared_ptr<RemoteForwardSink>> sinks;
    {
        std::lock_guard guard(mutex_);
        ended_ = true;
        // Swapped out under the lock and notified after it, so a sink that calls back into the hub
        // does not block on the mutex. Setting the ended flag in the same section means no forward
        // can slip in after the swap.
        sinks.swap(sinks_);
        forwarder_.reset();
    }
    for (auto& [key, sink] : sinks) {
        running_->remove(key.first, key.second);
        sink->connection_ended();
    }
    loop_ = nullptr;
}

void ServerChannelHub::set_thread_ref(std::weak_ptr<SessionThread> thread) {
    std::lock_guard guard(mutex_);
    thread_ref_ = std::move(thread);
}

void ServerChannelHub::set_agent_forwarder(std::optional<AgentForwarder> forwarder) {
    std::lock_guard guard(mutex_);
    if (ended_) return;
    forwarder_ = std::move(forwarder);
}

bool ServerChannelHub::add_remote_forward(const std::string& address, std::uint16_t port,
                                          std::shared_ptr<RemoteForwardSink> sink) {
    {
        std::lock_guard guard(mutex_);
        if (ended_) return false;
        // A second forward for the same address and port replaces the first one's sink.
        sinks_[{address, port}] = std::move(sink);
    }
    running_->add(address, port);
    return true;
}

void ServerChannelHub::remove_remote_forward(const std::string& address, std::uint16_t port) {
    // Declared outside the locked block so that, if this is the last reference, the sink is
    // destroyed after the mutex is released.
    std::shared_ptr<RemoteForwardSink> removed;
    {
        std::lock_guard guard(mutex_);
        auto found = sinks_.find({address, port});
        if (found == sinks_.end()) return;
        removed = std::move(found->second);
        sinks_.erase(found);
    }
    running_->remove(address, port);
}

ssh_channel ServerChannelHub::on_agent_open(ssh_session session, void* data) {
    return static_cast<ServerChannelHub*>(data)->open_agent_channel(session);
}

ssh_channel ServerChannelHub::on_x11_open(ssh_session, const char*, int, void*) {
    // This client never asks for X11 forwarding.
    return nullptr;
}

int ServerChannelHub::on_message(ssh_session, ssh_message message, void* data) {
    auto* hub = static_cast<ServerChannelHub*>(data);
    if (ssh_message_type(message) == SSH_REQUEST_CHANNEL_OPEN) {
        const int subtype = ssh_message_subtype(message);
        // 0 tells libssh the message has been answered.
        if (subtype == SSH_CHANNEL_FORWARDED_TCPIP) return hub->open_forwarded_channel(message) ? 0 : 1;
        logger()->debug("refusing a {} channel the server opened", channel_type_name(subtype));
    }
    // 1: libssh gives its default answer, a refusal.
    return 1;
}

// Returning null makes libssh refuse the open; returning the channel makes it confirm it.
ssh_channel ServerChannelHub::open_agent_channel(ssh_session session) {
    std::optional<AgentForwarder> forwarder;
    std::weak_ptr<SessionThread> thread_ref;
    {
        std::lock_guard guard(mutex_);
        forwarder = forwarder_;
        thread_ref = thread_ref_;
    }
    auto decision = policy_.decide("auth-agent@openssh.com");
    if (decision.action != ServerChannelDecision::Action::ConnectAgent) return nullptr;
    // A filled slot without the means to reach the agent is forwarding off.
    if (!forwarder || forwarder->runtime == nullptr || loop_ == nullptr) return nullptr;
    ssh_channel raw = ssh_channel_new(session);
    if (raw == nullptr) return nullptr;
    auto channel = adopt_server_channel(*loop_, raw, handle_of(thread_ref));
    start_agent_channel_task(*forwarder->runtime, *decision.backend, forwarder->endpoints, std::move(channel),
                             std::move(*decision.permit), connection_);
    return raw;
}

// True means the message has been answered, false leaves the refusal to libssh.
bool ServerChannelHub::open_forwarded_channel(ssh_message message) {
    const char* destination = ssh_message_channel_request_open_destination(message);
    const int port = ssh_message_channel_request_open_destination_port(message);
    // The range is checked before the port is narrowed to 16 bits: 65537 would otherwise become 1
    // and could match another forward.
    if (destination == nullptr || port < 0 || port > 65535 || loop_ == nullptr) return false;
    const std::string address(destination);
    const auto key = std::make_pair(address, static_cast<std::uint16_t>(port));

    std::shared_ptr<RemoteForwardSink> sink;
    std::weak_ptr<SessionThread> thread_ref;
    {
        std::lock_guard guard(mutex_);
        // The copied pointer keeps the sink alive after the lock is released, even if the forward
        // is removed meanwhile. The address must match the registered text exactly.
        if (auto found = sinks_.find(key); found != sinks_.end()) sink = found->second;
        thread_ref = thread_ref_;
    }
    auto decision = policy_.decide("forwarded-tcpip", address, key.second, sink && sink->has_room());
    if (decision.action != ServerChannelDecision::Action::Accept || !sink) {
        logger()->debug("refusing a forwarded-tcpip channel for {}:{}: no remote forward takes it", address, port);
        return false;
    }
    // This sends the confirmation, so every path from here on returns true; false would have
    // libssh answer the same message again.
    ssh_channel raw = ssh_message_channel_request_open_reply_accept(message);
    if (raw == nullptr) return true;  // answered; the session reports its own failure
    ForwardedChannel forwarded;
    forwarded.connected_address = address;
    forwarded.connected_port = static_cast<std::uint32_t>(port);
    forwarded.stream = adopt_server_channel(*loop_, raw, handle_of(thread_ref));
    sink->deliver(std::move(forwarded));
    return true;
}

}  // namespace vorlinth_ssh::detail
