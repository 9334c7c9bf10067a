// Drives the forwarded-agent filter with arbitrary bytes from both sides: a
// program on the server writing requests into the channel and the local agent
// answering. The input is a run of pieces, each a header byte (the low bit
// picks the side, the rest the length less one) and that many bytes. Besides
// finding crashes it checks what the filter promises: only allowed, whole
// requests reach the agent, the channel never gets more answers than it sent
// requests, and a broken stream stays silent.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vorlinth_ssh/extras/agent_request_filter.hpp"

using namespace vorlinth_ssh;

namespace {

std::uint32_t read_u32(std::string_view bytes) {
    return (std::uint32_t(std::uint8_t(bytes[0])) << 24) | (std::uint32_t(std::uint8_t(bytes[1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[2])) << 8) | std::uint32_t(std::uint8_t(bytes[3]));
}

// Splits `stream` into whole messages; traps on a partial or oversized one.
template <class F>
void each_message(std::string_view stream, F&& f) {
    while (!stream.empty()) {
        if (stream.size() < 4) __builtin_trap();
        const std::uint32_t length = read_u32(stream);
        if (length == 0 || length > agent_message_limit || stream.size() - 4 < length) __builtin_trap();
        f(stream.substr(4, length));
        stream.remove_prefix(4 + length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ForwardedAgentFilter filter;
    std::size_t requests_seen = 0;  // whole messages written into the channel so far
    std::string channel_sent;       // every byte the program wrote
    std::size_t answers = 0;
    bool broken = false;
    std::size_t pos = 0;
    while (pos < size) {
        const std::uint8_t header = data[pos++];
        const std::size_t length = std::min<std::size_t>((header >> 1) + 1, size - pos);
        std::string_view piece(reinterpret_cast<const char*>(data + pos), length);
        pos += length;
        ForwardedAgentFilter::Output out;
        if ((header & 1) == 0) {
            channel_sent.append(piece);
            out = filter.from_channel(piece);
        } else {
            out = filter.from_agent(piece);
        }
        if (broken && (!out.broken || !out.to_agent.empty() || !out.to_channel.empty())) __builtin_trap();
        broken = broken || out.broken;
        each_message(out.to_agent, [](std::string_view message) {
            if (!forwarded_agent_request_allowed(message)) __builtin_trap();
        });
        each_message(out.to_channel, [&](std::string_view) { ++answers; });
        // Requests completed so far in what the program wrote.
        std::string_view rest = channel_sent;
        requests_seen = 0;
        while (rest.size() >= 4 && rest.size() - 4 >= read_u32(rest)) {
            rest.remove_prefix(4 + read_u32(rest));
            ++requests_seen;
        }
        if (answers > requests_seen) __builtin_trap();
    }
    return 0;
}
