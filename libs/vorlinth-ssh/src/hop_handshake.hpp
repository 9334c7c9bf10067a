#pragma once

#include <asio/awaitable.hpp>
#include <expected>
#include <memory>
#include <string>

#include "vorlinth_ssh/client_config.hpp"
#include "vorlinth_ssh/connect.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh::detail {

// The SSH handshake and host-key check of one hop over a byte stream that
// already reaches its server (a TCP socket, or one end of a socket pair
// relayed through a jump host). Takes ownership of `fd` in every case. Must
// be awaited on a strand: the session thread's answer is handed over there.
asio::awaitable<std::expected<std::unique_ptr<HopSession>, SshError>> handshake_hop(int fd, ClientSetup setup,
                                                                                    std::string user,
                                                                                    ConnectControl control);

}  // namespace vorlinth_ssh::detail
