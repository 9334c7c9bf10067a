#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <optional>

#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"
#include "vorlinth_ssh/mosh/mosh_bootstrap.hpp"

namespace vorlinth_ssh {

// Starts mosh-server on the host of an authenticated session and reads the
// port and key it announces. A requested UDP port of 0 is refused
// (InvalidMoshBootstrap) before anything runs. Output over
// kMoshBootstrapOutputLimit ends with the remote command's own limit error;
// a missing or non-zero exit status with MoshServerFailed. A host that lacks
// the en_US.UTF-8 locale gets one more start with this process's UTF-8
// locale (C.UTF-8 when it has none), noted in the log.
asio::awaitable<std::expected<MoshBootstrap, SshError>> start_mosh_server(SshCommandHandle handle,
                                                                          std::optional<std::uint16_t> udp_port,
                                                                          CancellationToken cancel);

}  // namespace vorlinth_ssh
