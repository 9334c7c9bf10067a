#pragma once

#include <memory>

#include "vorlinth_ssh/auth/agent_client.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/byte_channel.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"
#include "vorlinth_ssh/extras/server_channel_policy.hpp"
#include "vorlinth_ssh/runtime.hpp"

namespace vorlinth_ssh::detail {

// Serves one accepted agent channel on the runtime: reaches the local agent
// (on the blocking pool, so the session never waits for it), then relays the
// channel to it through the forwarded-agent filter until either side ends or
// `connection` is cancelled. A failed connect closes the channel. The permit
// is held until the task ends. Returns at once.
void start_agent_channel_task(Runtime& runtime, SshAgentBackend backend, AgentEndpoints endpoints,
                              std::unique_ptr<SshChannel> channel, ChannelPermits::Permit permit,
                              CancellationToken connection);

// Relays between a forwarded agent channel and the local agent, letting only
// the requests the filter allows reach the agent. Ends when both directions
// have ended, at the first failure (the error), or when `stop` fires (both
// streams are closed; no error). Must run on a strand both streams use.
asio::awaitable<std::expected<void, IoError>> relay_filtered_agent(ByteChannel& channel, ByteChannel& agent,
                                                                   CancellationToken stop);

}  // namespace vorlinth_ssh::detail
