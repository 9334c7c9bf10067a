#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <memory>

#include "vorlinth_ssh/channels/byte_channel.hpp"
#include "vorlinth_ssh/channels/forward_handle.hpp"
#include "vorlinth_ssh/channels/forward_spec.hpp"
#include "vorlinth_ssh/runtime.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

struct ListeningForwardOptions {
    // How long a dynamic forward's client may take over its SOCKS5
    // negotiation; a stop ends it at once too, so an idle client cannot keep a
    // stopped forward alive.
    std::chrono::milliseconds negotiation_limit = std::chrono::seconds(10);
};

// Starts a local or dynamic forward: listens on the spec's bind address and
// sends each accepted connection through a "direct-tcpip" channel from
// `opener` (to the spec's target, or to the one the SOCKS5 client names).
asio::awaitable<std::expected<ForwardHandle, SshError>> start_listening_forward(Runtime& runtime,
                                                                                std::shared_ptr<ChannelOpener> opener,
                                                                                ForwardSpec spec,
                                                                                ListeningForwardOptions options = {});

}  // namespace vorlinth_ssh
