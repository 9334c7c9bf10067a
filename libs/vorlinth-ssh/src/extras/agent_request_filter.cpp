/*
 * Filters the traffic between a forwarded agent channel and the local agent. Both byte streams are
 * buffered and cut into length-prefixed messages; permitted requests go on to the agent, and the
 * others are answered here with a failure. Replies carry no request number, so pending_ records
 * the fate of each request and keeps the answers in the order they were asked. Once either side
 * breaks the framing, broken_ stays set and every later call reports it.
 */
#include "vorlinth_ssh/extras/agent_request_filter.hpp"

#include <optional>

namespace vorlinth_ssh {

namespace {

constexpr std::uint8_t agent_failure = 5;
constexpr std::uint8_t request_identities = 11;
constexpr std::uint8_t sign_request = 13;
constexpr std::uint8_t extension = 27;
constexpr std::string_view session_bind = "session-bind@openssh.com";

// Needs at least four bytes. Going through uint8_t first prevents sign extension, which would turn
// a byte of 0xFF into 0xFFFFFFFF where char is signed.
std::uint32_t read_u32(std::string_view bytes) {
    return (std::uint32_t(std::uint8_t(bytes[0])) << 24) | (std::uint32_t(std::uint8_t(bytes[1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[2])) << 8) | std::uint32_t(std::uint8_t(bytes[3]));
}

enum class Frame { Incomplete, Ready, TooLarge };

// Looks at the front of `buffer` for one length-prefixed message.
Frame front_frame(const std::string& buffer, std::string_view& body) {
    if (buffer.size() < 4) return Frame::Incomplete;
    const std::uint32_t length = read_u32(buffer);
    // An empty message has no type byte and is treated like an oversized one.
    if (length == 0 || length > agent_message_limit) return Frame::TooLarge;
    if (buffer.size() - 4 < length) return Frame::Incomplete;
    body = std::string_view(buffer).substr(4, length);
    return Frame::Ready;
}

// The explicit length matters: without it the string would end at the first NUL.
const std::string failure_answer = std::string("\0\0\0\1", 4) + char(agent_failure);

}  // namespace

bool forwarded_agent_request_allowed(std::string_view message) {
    if (message.empty()) return false;
    switch (std::uint8_t(message[0])) {
        case request_identities:
        case sign_request:
            return true;
        case extension: {
            if (message.size() < 5) return false;
            const std::uint32_t name_length = read_u32(message.substr(1));
            // The fifth byte ends the name's length field. Data after the name is allowed.
            return name_length <= message.size() - 5 && message.substr(5, name_length) == session_bind;
        }
        default:
            return false;
    }
}

// Stops at the first forwarded request. With forwarded, refused, forwarded pending, the refusal
// waits until the agent has answered the first.
void ForwardedAgentFilter::flush_refusals(Output& out) {
    while (!pending_.empty() && pending_.front() == Pending::Refused) {
        pending_.pop_front();
        out.to_channel += failure_answer;
    }
}

ForwardedAgentFilter::Output ForwardedAgentFilter::from_channel(std::string_view bytes) {
    Output out;
    if (broken_) return Output{{}, {}, true};
    channel_buffer_.append(bytes);
    for (;;) {
        std::string_view body;
        const Frame frame = front_frame(channel_buffer_, body);
        if (frame == Frame::Incomplete) break;
        if (frame == Frame::TooLarge) {
            broken_ = out.broken = true;
            return out;
        }
        const std::size_t size = 4 + body.size();
        if (forwarded_agent_request_allowed(body)) {
            out.to_agent.append(channel_buffer_, 0, size);
            pending_.push_back(Pending::Forwarded);
        } else {
            pending_.push_back(Pending::Refused);
        }
        channel_buffer_.erase(0, size);
    }
    // Refusals with nothing forwarded ahead of them must go out now, as no agent reply may ever
    // come to trigger them.
    flush_refusals(out);
    return out;
}

ForwardedAgentFilter::Output ForwardedAgentFilter::from_agent(std::string_view bytes) {
    Output out;
    if (broken_) return Output{{}, {}, true};
    agent_buffer_.append(bytes);
    for (;;) {
        std::string_view body;
        const Frame frame = front_frame(agent_buffer_, body);
        if (frame == Frame::Incomplete) break;
        // A reply is accepted only against an outstanding forwarded request. Refusals never linger
        // at the front, because both directions flush them.
        if (frame == Frame::TooLarge || pending_.empty() || pending_.front() != Pending::Forwarded) {
            broken_ = out.broken = true;
            return out;
        }
        const std::size_t size = 4 + body.size();
        out.to_channel.append(agent_buffer_, 0, size);
        agent_buffer_.erase(0, size);
        pending_.pop_front();
        flush_refusals(out);
    }
    return out;
}

}  // namespace vorlinth_ssh
