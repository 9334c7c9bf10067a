#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace vorlinth_ssh {

// The largest agent message either side may send; OpenSSH's agent uses the
// same bound.
inline constexpr std::size_t agent_message_limit = 256 * 1024;

// Whether a program on the server may have this request reach the local
// agent: listing identities, signing, and the session-bind extension pass;
// adding, removing, locking and everything else are answered with a failure
// without the agent seeing them. `message` is one message without its
// length prefix.
bool forwarded_agent_request_allowed(std::string_view message);

// Sits between a forwarded agent channel and the local agent. The agent
// protocol is strictly request/answer, so a refused request's failure answer
// is held back until the answers to every earlier passed request have gone
// out; the program on the server sees its answers in order.
class ForwardedAgentFilter {
public:
    struct Output {
        std::string to_agent;
        std::string to_channel;
        // The stream broke the protocol (oversized message, an answer nobody
        // asked for): the relay ends.
        bool broken = false;
    };

    Output from_channel(std::string_view bytes);
    Output from_agent(std::string_view bytes);

private:
    enum class Pending { Forwarded, Refused };
    void flush_refusals(Output& out);

    std::string channel_buffer_;
    std::string agent_buffer_;
    std::deque<Pending> pending_;
    bool broken_ = false;
};

}  // namespace vorlinth_ssh
