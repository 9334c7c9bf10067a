#include "vorlinth_ssh/chain/ssh_session.hpp"

#include "jump_link.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"

namespace vorlinth_ssh {

SshSession::SshSession(std::unique_ptr<HopSession> hop, std::shared_ptr<detail::JumpLink> link)
    : hop_(std::move(hop)), link_(std::move(link)) {}

SshSession::~SshSession() {
    tear_down();
}

SshSession::SshSession(SshSession&& other) noexcept
    : jump_sessions(std::move(other.jump_sessions)),
      channel_timeout(other.channel_timeout),
      remote_forward_active(std::move(other.remote_forward_active)),
      hop_(std::move(other.hop_)),
      link_(std::move(other.link_)) {}

SshSession& SshSession::operator=(SshSession&& other) noexcept {
    if (this == &other) return *this;
    tear_down();
    jump_sessions = std::move(other.jump_sessions);
    channel_timeout = other.channel_timeout;
    remote_forward_active = std::move(other.remote_forward_active);
    hop_ = std::move(other.hop_);
    link_ = std::move(other.link_);
    return *this;
}

// Back to front: this hop first (its disconnect is written while the hops
// that carry it still run), then the jump hosts from the last to the first.
void SshSession::tear_down() noexcept {
    hop_.reset();
    link_.reset();
    while (!jump_sessions.empty())
        jump_sessions.pop_back();
}

SshCommandHandle SshCommandHandle::of(const SshSession& session) {
    if (!session.has_connection()) return SshCommandHandle{{}, session.channel_timeout};
    return SshCommandHandle{session.hop().thread_ref(), session.channel_timeout};
}

}  // namespace vorlinth_ssh
