#pragma once

#include <asio/awaitable.hpp>
#include <expected>

#include "vorlinth_ssh/channels/forward_handle.hpp"
#include "vorlinth_ssh/channels/forward_spec.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"
#include "vorlinth_ssh/runtime.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// Starts a remote forward: asks the server ("tcpip-forward", bounded by the
// handle's channel time-out under "requesting remote port forwarding") to
// listen on the spec's bind address and port, and connects every connection
// the server then forwards to the spec's target over TCP. One remote forward
// runs per session: a second start fails with RemoteForwardActive without
// asking the server. The handle's port is the server's choice when the spec
// asked for port 0. Dropping the handle sends "cancel-tcpip-forward"; the
// forward's task also ends when the session does.
asio::awaitable<std::expected<ForwardHandle, SshError>> start_remote_forward(Runtime& runtime, SshCommandHandle handle,
                                                                             ForwardSpec spec);

}  // namespace vorlinth_ssh
