#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/local/stream_protocol.hpp>
#include <atomic>
#include <chrono>
#include <expected>
#include <memory>

#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh::detail {

// Carries one hop's byte stream through a "direct-tcpip" channel of the hop
// before it. The hop's session thread wants a socket, so the link makes a
// socket pair: one end goes to the hop, the other is relayed to the channel
// on the runtime until either side ends.
class JumpLink {
public:
    struct Started {
        std::shared_ptr<JumpLink> link;
        // The hop's end, on the caller's executor: the proxy handshake runs
        // on it, then its descriptor goes to the hop's session thread.
        asio::local::stream_protocol::socket hop_end;
    };

    // Starts relaying on `relay_executor` (a strand of its own).
    static std::expected<Started, SshError> start(asio::any_io_executor relay_executor,
                                                  asio::any_io_executor hop_executor,
                                                  std::unique_ptr<SshChannel> channel);

    // Cuts the relay off at once; bytes still on their way are lost.
    void stop() { stop_.cancel(); }
    bool finished() const { return finished_->load(); }
    // Waits (until `until` at most) until the relay has carried everything
    // the hop wrote and the channel closed: a disconnect the hop just sent has
    // then reached the next server, and the hop before may be closed.
    asio::awaitable<void> drained_by(std::chrono::steady_clock::time_point until) const;

private:
    CancellationToken stop_;
    std::shared_ptr<std::atomic<bool>> finished_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace vorlinth_ssh::detail
