#pragma once

#include <bitset>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "vorlinth_telnet/telnet_error.hpp"

namespace vorlinth_telnet {

// Telnet command bytes and the options this client knows (prefixed: ECHO
// and friends are termios macros).
inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kSe = 240;

inline constexpr std::uint8_t kOptionBinary = 0;
inline constexpr std::uint8_t kOptionEcho = 1;
inline constexpr std::uint8_t kOptionSga = 3;
inline constexpr std::uint8_t kOptionTerminalType = 24;
inline constexpr std::uint8_t kOptionNaws = 31;

inline constexpr std::uint8_t kTerminalTypeIs = 0;
inline constexpr std::uint8_t kTerminalTypeSend = 1;

// A copy of `data` with every 0xFF written twice, as data must travel.
std::string escape_telnet_data(std::string_view data);

// IAC SB NAWS, width and height big-endian (each 0xFF byte doubled), IAC SE.
std::string telnet_naws_message(std::uint16_t width, std::uint16_t height);

enum class TelnetParseState : std::uint8_t {
    Data,
    Command,                // IAC seen
    OptionCode,             // WILL, WONT, DO or DONT seen
    SubnegotiationOption,   // IAC SB seen
    Subnegotiation,         // collecting
    SubnegotiationCommand,  // IAC seen inside a subnegotiation
};

using TelnetOptionSet = std::bitset<256>;

// The option state of one connection and the parser of what the server
// sends. It carries over from one received chunk to the next. The client
// enables BINARY, SGA, TERMINAL-TYPE and NAWS on its side and lets the server
// enable BINARY, ECHO and SGA; everything else is refused each time.
class TelnetNegotiator {
public:
    // Splits `chunk` into data for the console (appended to `application`)
    // and answers for the server (appended to `replies`). A subnegotiation
    // longer than kSubnegotiationLimit stops the call at once with
    // SubnegotiationLimit and returns the parser to Data; what was appended
    // before stays.
    std::expected<void, TelnetError> receive(std::string_view chunk, std::string& application, std::string& replies,
                                             std::string_view terminal_type, std::uint16_t width, std::uint16_t height);

    TelnetParseState state() const { return state_; }
    const TelnetOptionSet& local_enabled() const { return local_enabled_; }
    const TelnetOptionSet& remote_enabled() const { return remote_enabled_; }
    const TelnetOptionSet& local_requested() const { return local_requested_; }
    const TelnetOptionSet& remote_requested() const { return remote_requested_; }

private:
    friend std::string telnet_initial_negotiation(TelnetNegotiator& negotiator);

    void answer_option(std::uint8_t option, std::string& replies, std::uint16_t width, std::uint16_t height);
    void finish_subnegotiation(std::string& replies, std::string_view terminal_type);

    std::string subnegotiation_;
    TelnetOptionSet local_enabled_;
    TelnetOptionSet remote_enabled_;
    TelnetOptionSet local_requested_;
    TelnetOptionSet remote_requested_;
    TelnetParseState state_ = TelnetParseState::Data;
    std::uint8_t pending_command_ = 0;
    std::uint8_t subnegotiation_option_ = 0;
};

// The opening offer, 21 bytes: IAC WILL BINARY, SGA, TERMINAL-TYPE, NAWS,
// then IAC DO BINARY, ECHO, SGA; records them as asked.
std::string telnet_initial_negotiation(TelnetNegotiator& negotiator);

}  // namespace vorlinth_telnet
