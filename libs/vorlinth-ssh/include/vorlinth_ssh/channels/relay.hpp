#pragma once

#include <asio/awaitable.hpp>
#include <expected>
#include <optional>

#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/byte_channel.hpp"
#include "vorlinth_ssh/channels/forward_stats.hpp"

namespace vorlinth_ssh {

// The size of each of the two buffers a relayed connection holds.
inline constexpr std::size_t relay_buffer_bytes = 8 * 1024;

// How a relay ended: the bytes it carried each way, and the failure that
// ended it, if one did.
struct RelayOutcome {
    RelayBytes carried;
    std::optional<IoError> error;
};

// Copies both ways between `originator` and `target` until both directions
// reached their end (each end is passed on as a write shutdown of the other
// side), either fails, or `stop` fires (both streams are then closed). The
// bytes carried until then are counted however it ended. Must run on a strand
// that both streams use.
asio::awaitable<RelayOutcome> relay_bytes(ByteChannel& originator, ByteChannel& target, CancellationToken stop);

// A relay's outcome as the end of a forwarded connection.
ConnectionEnd connection_end(const RelayOutcome& outcome);

}  // namespace vorlinth_ssh
