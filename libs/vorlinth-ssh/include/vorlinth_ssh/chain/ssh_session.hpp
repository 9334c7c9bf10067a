#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "vorlinth_ssh/connect.hpp"

namespace vorlinth_ssh {

namespace detail {
class JumpLink;
}

// A chain holds at most this many jump hosts before its destination.
inline constexpr std::size_t MAX_JUMP_HOSTS = 8;
// "By application" (RFC 4253): the reason of every disconnect the client sends.
inline constexpr int CHAIN_DISCONNECT_REASON = 11;

// One authenticated hop. The session that connect_chain returns is the
// destination, holding the jump hosts' sessions; channels are opened on it
// (SshCommandHandle::of). Its libssh session runs on a thread of its own,
// which carries out channel openings, requests and the disconnect one at a
// time, in the order they were asked for.
//
// close_connection_chain ends a session in order and reports how the
// destination's disconnect went. Dropping one disconnects the hops in the
// same order without waiting in between, so a disconnect still on its way
// through a jump host may be cut off there.
class SshSession {
public:
    // No connection: what a moved-from session holds, and the placeholder
    // Asio needs for results handed between tasks.
    SshSession() = default;
    explicit SshSession(std::unique_ptr<HopSession> hop, std::shared_ptr<detail::JumpLink> link = {});
    ~SshSession();
    SshSession(SshSession&& other) noexcept;
    SshSession& operator=(SshSession&& other) noexcept;
    SshSession(const SshSession&) = delete;
    SshSession& operator=(const SshSession&) = delete;

    // The jump hosts' sessions in chain order (first hop first); empty in a
    // jump session and in a session of one hop.
    std::vector<SshSession> jump_sessions;
    // The time limit of each channel operation on this hop: the connect
    // time-out its chain was given, set when the hop authenticated.
    std::chrono::milliseconds channel_timeout{std::chrono::seconds(15)};
    // Set while a remote forward runs on the session.
    std::shared_ptr<std::atomic<bool>> remote_forward_active = std::make_shared<std::atomic<bool>>(false);

    // False for an empty session; every accessor below needs a connection.
    bool has_connection() const { return hop_ != nullptr; }
    HopSession& hop() { return *hop_; }
    const HopSession& hop() const { return *hop_; }
    std::optional<ConnectionSecurity> security() const { return hop_->security(); }
    const std::shared_ptr<AgentForwardingSlot>& agent_forwarding() const { return hop_->agent_forwarding(); }
    // The connection's own token; close_connection_chain cancels it.
    const CancellationToken& cancel_token() const { return hop_->cancel_token(); }
    const std::optional<std::string>& server_identification() const { return hop_->server_identification(); }

    // The relay that carries this hop through the previous one; none for a
    // hop reached directly.
    detail::JumpLink* link() const { return link_.get(); }

private:
    void tear_down() noexcept;

    std::unique_ptr<HopSession> hop_;
    std::shared_ptr<detail::JumpLink> link_;
};

// Operation texts: each completes "SSH channel operation timed out while ".
namespace channel_operation {
inline constexpr const char* opening_terminal_channel = "opening a terminal channel";
inline constexpr const char* requesting_agent_forwarding = "requesting agent forwarding";
inline constexpr const char* requesting_terminal = "requesting a terminal";
inline constexpr const char* setting_terminal_environment = "setting a terminal environment variable";
inline constexpr const char* starting_persistent_terminal = "starting a persistent terminal";
inline constexpr const char* starting_remote_shell = "starting a remote shell";
inline constexpr const char* opening_command_channel = "opening a command channel";
inline constexpr const char* starting_remote_command = "starting a remote command";
inline constexpr const char* opening_forwarding_channel = "opening a forwarding channel";
inline constexpr const char* requesting_remote_forwarding = "requesting remote port forwarding";
inline constexpr const char* opening_subsystem_channel = "opening a subsystem channel";
inline constexpr const char* requesting_subsystem = "requesting a subsystem";
}  // namespace channel_operation

}  // namespace vorlinth_ssh
