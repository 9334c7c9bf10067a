// Feeds arbitrary server bytes to the option negotiation, split into chunks
// where the input says. Besides crashes it checks what the negotiation must
// never do: hold a subnegotiation past its limit, answer an option it refuses
// with anything but a refusal, or produce more replies than a bounded amount
// per received byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vorlinth_telnet/telnet_negotiator.hpp"

using namespace vorlinth_telnet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first byte picks the chunk size, the second whether the offer went out.
    const std::size_t chunk = 1 + data[0] % 64;
    const bool offered = data[1] & 1;
    std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);
    TelnetNegotiator negotiator;
    if (offered) telnet_initial_negotiation(negotiator);
    std::string application;
    std::string replies;
    while (!stream.empty()) {
        const auto part = stream.substr(0, chunk);
        stream.remove_prefix(part.size());
        const std::size_t before = replies.size();
        auto result = negotiator.receive(part, application, replies, "xterm-256color", 255, 0xFFFF);
        if (!result && negotiator.state() != TelnetParseState::Data) __builtin_trap();
        // The longest answer to one byte is a terminal-type reply or a
        // WILL plus a doubled NAWS message.
        if (replies.size() - before > part.size() * 40) __builtin_trap();
        if (application.size() > size) __builtin_trap();
    }
    const auto allowed_local = TelnetOptionSet().set(0).set(3).set(24).set(31);
    const auto allowed_remote = TelnetOptionSet().set(0).set(1).set(3);
    if ((negotiator.local_enabled() & ~allowed_local).any()) __builtin_trap();
    if ((negotiator.remote_enabled() & ~allowed_remote).any()) __builtin_trap();
    return 0;
}
