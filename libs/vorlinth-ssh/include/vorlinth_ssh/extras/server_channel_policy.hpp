#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "vorlinth_ssh/client_config.hpp"

namespace vorlinth_ssh {

// Reason codes of a refused channel open (RFC 4254).
enum class ChannelOpenFailure : std::uint32_t {
    AdministrativelyProhibited = 1,
    ConnectFailed = 2,
    UnknownChannelType = 3,
    ResourceShortage = 4,
};

// The description sent with the reason ("Administratively prohibited", ...).
const char* channel_open_failure_description(ChannelOpenFailure reason);

// The remote forwards running on one connection, by the address and port the
// server was asked to listen on.
class RunningRemoteForwards {
public:
    void add(std::string address, std::uint16_t port);
    void remove(const std::string& address, std::uint16_t port);
    bool matches(const std::string& address, std::uint16_t port) const;

private:
    mutable std::mutex mutex_;
    std::multiset<std::pair<std::string, std::uint16_t>> forwards_;
};

// At most `capacity` agent relays at once. A permit is taken without waiting
// and given back when it is destroyed, on whichever thread that happens.
class ChannelPermits : public std::enable_shared_from_this<ChannelPermits> {
public:
    class Permit {
    public:
        Permit() = default;
        explicit Permit(std::shared_ptr<ChannelPermits> owner) : owner_(std::move(owner)) {}
        Permit(Permit&&) noexcept = default;
        Permit& operator=(Permit&& other) noexcept;
        ~Permit() { release(); }
        void release();

    private:
        std::shared_ptr<ChannelPermits> owner_;
    };

    static std::shared_ptr<ChannelPermits> create(int capacity = 4);
    std::optional<Permit> try_acquire();
    int available() const { return available_.load(); }

private:
    explicit ChannelPermits(int capacity) : available_(capacity) {}
    std::atomic<int> available_;
};

// What to answer a channel the server opens. Agent channels that pass the
// gate still need the local agent reached (off the session loop) before they
// are accepted; that connect failing refuses with ConnectFailed.
struct ServerChannelDecision {
    enum class Action { Accept, Refuse, ConnectAgent };
    Action action = Action::Refuse;
    ChannelOpenFailure reason = ChannelOpenFailure::AdministrativelyProhibited;
    // ConnectAgent: the backend to reach and the permit the relay will hold.
    std::optional<vorlinth_domain::SshAgentBackend> backend;
    std::optional<ChannelPermits::Permit> permit;
};

// Decides every channel the server opens on one connection. Only channels the
// client asked for get in: a "forwarded-tcpip" for a running remote forward,
// and agent channels while agent forwarding is on and a relay slot is free.
// Sessions, X11, direct-tcpip, streamlocal and unknown types are refused.
class ServerChannelPolicy {
public:
    ServerChannelPolicy(std::shared_ptr<AgentForwardingSlot> agent_forwarding,
                        std::shared_ptr<RunningRemoteForwards> remote_forwards,
                        std::shared_ptr<ChannelPermits> permits = ChannelPermits::create());

    // `connected_address` and `connected_port` are only read for
    // "forwarded-tcpip"; `queue_has_room` says whether the remote-forward
    // side can take one more channel.
    ServerChannelDecision decide(std::string_view channel_type, const std::string& connected_address = {},
                                 std::uint16_t connected_port = 0, bool queue_has_room = true) const;

private:
    std::shared_ptr<AgentForwardingSlot> agent_forwarding_;
    std::shared_ptr<RunningRemoteForwards> remote_forwards_;
    std::shared_ptr<ChannelPermits> permits_;
};

}  // namespace vorlinth_ssh
