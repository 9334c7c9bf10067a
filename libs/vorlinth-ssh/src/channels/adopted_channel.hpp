#pragma once

#include <libssh/libssh.h>

#include <memory>

#include "vorlinth_ssh/channels/ssh_channel.hpp"

namespace vorlinth_ssh::detail {

class SessionLoop;

// Wraps a channel that the server opened and this side accepted, and starts
// moving its bytes like any channel the client opened. Session thread only;
// the channel belongs to the result from now on.
std::unique_ptr<SshChannel> adopt_server_channel(SessionLoop& loop, ssh_channel channel, SshCommandHandle handle);

}  // namespace vorlinth_ssh::detail
