#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vorlinth_ssh/channels/ssh_channel.hpp"

namespace vorlinth_ssh {

// A connection the server accepted on a remote forward's port and opened
// toward the client as a "forwarded-tcpip" channel.
struct ForwardedChannel {
    // The address and port that were connected, as the server names them.
    std::string connected_address;
    std::uint32_t connected_port = 0;
    std::unique_ptr<SshChannel> stream;
};

}  // namespace vorlinth_ssh
