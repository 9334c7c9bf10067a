#pragma once

#include <asio/awaitable.hpp>
#include <expected>

#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/byte_channel.hpp"
#include "vorlinth_ssh/channels/forward_stats.hpp"

namespace vorlinth_ssh {

// The size of each of the two buffers a relayed connection holds.
inline constexpr std::size_t relay_buffer_bytes = 8192;

// Copies both ways between `originator` and `target` until both directions
// reached their end (each end is passed on as a write shutdown of the other
// side) or either fails. When `stop` fires first, both streams are closed and
// the result is zero bytes each way. Must run on a strand that both streams
// use.
asio::awaitable<std::expected<RelayBytes, IoError>> relay_bytes(ByteChannel& originator, ByteChannel& target,
                                                                CancellationToken stop);

}  // namespace vorlinth_ssh
