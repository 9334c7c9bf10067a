/*
 * Decides what happens to channels that the server opens. ServerChannelPolicy::decide accepts
 * forwarded TCP connections that match a registered remote forward, and lets agent channels
 * through while forwarding is on and a permit is free; other types are refused.
 * RunningRemoteForwards guards its entries with a mutex, while ChannelPermits counts free places
 * with an atomic.
 */
#include "vorlinth_ssh/extras/server_channel_policy.hpp"

namespace vorlinth_ssh {

const char* channel_open_failure_description(ChannelOpenFailure reason) {
    switch (reason) {
        case ChannelOpenFailure::AdministrativelyProhibited:
            return "Administratively prohibited";
        case ChannelOpenFailure::ConnectFailed:
            return "Connect failed";
        case ChannelOpenFailure::UnknownChannelType:
            return "Unknown channel type";
        case ChannelOpenFailure::ResourceShortage:
            return "Resource shortage";
    }
    return "";
}

void RunningRemoteForwards::add(std::string address, std::uint16_t port) {
    std::lock_guard guard(mutex_);
    forwards_.emplace(std::move(address), port);
}

void RunningRemoteForwards::remove(const std::string& address, std::uint16_t port) {
    std::lock_guard guard(mutex_);
    auto found = forwards_.find({address, port});
    // Erasing through the iterator removes at most one entry per call; an unknown address and port
    // is ignored.
    if (found != forwards_.end()) forwards_.erase(found);
}

bool RunningRemoteForwards::matches(const std::string& address, std::uint16_t port) const {
    std::lock_guard guard(mutex_);
    return forwards_.contains({address, port});
}

ChannelPermits::Permit& ChannelPermits::Permit::operator=(Permit&& other) noexcept {
    if (this != &other) {
        // The permit held so far goes back first. Without the self-assignment check above, a
        // permit assigned to itself would be given up.
        release();
        owner_ = std::move(other.owner_);
    }
    return *this;
}

void ChannelPermits::Permit::release() {
    if (owner_) {
        // The count is raised before the reset, which may destroy the owner. The reset also makes
        // a second release do nothing.
        owner_->available_.fetch_add(1);
        owner_.reset();
    }
}

std::shared_ptr<ChannelPermits> ChannelPermits::create(int capacity) {
    // try_acquire calls shared_from_this, which works only on an object already owned by a
    // shared_ptr.
    return std::shared_ptr<ChannelPermits>(new ChannelPermits(capacity));
}

std::optional<ChannelPermits::Permit> ChannelPermits::try_acquire() {
    int free = available_.load();
    // A failed exchange reloads `free`. If two threads race for the last place, one moves it from
    // 1 to 0 and the other then sees 0 and leaves empty-handed.
    while (free > 0)
        if (available_.compare_exchange_weak(free, free - 1)) return Permit(shared_from_this());
    return std::nullopt;
}

ServerChannelPolicy::ServerChannelPolicy(std::shared_ptr<AgentForwardingSlot> agent_forwarding,
                                         std::shared_ptr<RunningRemoteForwards> remote_forwards,
                                         std::shared_ptr<ChannelPermits> permits)
    : agent_forwarding_(std::move(agent_forwarding)),
      remote_forwards_(std::move(remote_forwards)),
      permits_(std::move(permits)) {}

// `queue_has_room` matters only for forwarded TCP connections, and the address and port only there
// too.
ServerChannelDecision ServerChannelPolicy::decide(std::string_view channel_type, const std::string& connected_address,
                                                  std::uint16_t connected_port, bool queue_has_room) const {
    using Action = ServerChannelDecision::Action;
    auto refuse = [](ChannelOpenFailure reason) { return ServerChannelDecision{Action::Refuse, reason, {}, {}}; };

    if (channel_type == "forwarded-tcpip") {
        // The match is tested before the room, so an unregistered forward is refused as prohibited
        // even when the queue is full.
        if (!remote_forwards_ || !remote_forwards_->matches(connected_address, connected_port))
            return refuse(ChannelOpenFailure::AdministrativelyProhibited);
        if (!queue_has_room) return refuse(ChannelOpenFailure::ResourceShortage);
        return ServerChannelDecision{Action::Accept, {}, {}, {}};
    }
    if (channel_type == "auth-agent@openssh.com") {
        auto backend = agent_forwarding_ ? agent_forwarding_->get() : std::nullopt;
        if (!backend) return refuse(ChannelOpenFailure::AdministrativelyProhibited);
        // Taken only after the backend is known, so a refusal for disabled forwarding uses up no
        // place. The permit then travels inside the decision, and its place stays taken until it
        // is released.
        auto permit = permits_->try_acquire();
        if (!permit) return refuse(ChannelOpenFailure::ResourceShortage);
        return ServerChannelDecision{Action::ConnectAgent, {}, backend, std::move(permit)};
    }
    // The client never asks for these; a server offering one gets nothing.
    if (channel_type == "session" || channel_type == "x11" || channel_type == "direct-tcpip" ||
        channel_type == "direct-streamlocal@openssh.com" || channel_type == "forwarded-streamlocal@openssh.com")
        return refuse(ChannelOpenFailure::AdministrativelyProhibited);
    return refuse(ChannelOpenFailure::UnknownChannelType);
}

}  // namespace vorlinth_ssh
