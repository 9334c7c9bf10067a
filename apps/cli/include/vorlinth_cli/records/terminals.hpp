/*
 * Holds the arguments of the commands that open a session or a forward, and of the listings of
 * agent identities and serial ports. SshConnectionArgs is embedded by value in Connect, Mosh, Sftp
 * and Forward, so a field or default changed there changes all four. Telnet, Serial and Local do
 * not use SSH and carry their own options.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_cli/values.hpp"

// The commands that open terminal sessions, and the SSH connection options
// that `connect`, `mosh`, `sftp` and `forward` share.
namespace vorlinth_cli {

struct SshConnectionArgs {
    CliAuthMethod auth = CliAuthMethod::Saved;
    std::optional<std::filesystem::path> key;
    std::optional<std::filesystem::path> certificate;
    SshAgentBackend agent_backend = SshAgentBackend::Auto;
    std::optional<std::string> agent_identity;
    bool stored_password = false;
    bool accept_new_host_key = false;
    // Seconds.
    std::uint64_t timeout = 15;
};

struct AgentIdentities {
    static constexpr std::string_view kName = "agent-identities";
    SshAgentBackend backend = SshAgentBackend::Auto;
};
struct Connect {
    static constexpr std::string_view kName = "connect";
    std::string host;
    SshConnectionArgs connection;
    bool forward_agent = false;
    // Eight bits wide, so 255 is the largest value. Streams print this type as a character;
    // convert it to a wider integer for output.
    std::uint8_t retries = 2;
    std::optional<std::uint32_t> columns;
    std::optional<std::uint32_t> rows;
};
struct Mosh {
    static constexpr std::string_view kName = "mosh";
    std::string host;
    SshConnectionArgs connection;
    std::optional<std::filesystem::path> client;
    std::optional<std::uint16_t> udp_port;
    CliMoshPrediction prediction = CliMoshPrediction::Adaptive;
    std::optional<std::uint16_t> columns;
    std::optional<std::uint16_t> rows;
};
struct Telnet {
    static constexpr std::string_view kName = "telnet";
    std::string host;
    bool confirm_plaintext = false;
    std::uint64_t timeout = 15;
    std::string terminal_type;
    std::optional<std::uint16_t> columns;
    std::optional<std::uint16_t> rows;
};
struct SerialPorts {
    static constexpr std::string_view kName = "serial-ports";
};
struct Serial {
    static constexpr std::string_view kName = "serial";
    std::string port;
    std::uint32_t baud = 115200;
    // The enumerator is a position in the list, not the number of bits: Eight has the value 3, and
    // One stop bit has the value 0.
    CliDataBits data_bits = CliDataBits::Eight;
    CliParity parity = CliParity::None;
    CliStopBits stop_bits = CliStopBits::One;
    CliFlowControl flow_control = CliFlowControl::None;
    // Three states: absent, true and false. Testing the optional itself tells only whether a value
    // was given, so a given false would count as true.
    std::optional<bool> dtr_on_open;
    std::uint64_t open_timeout_ms = 5000;
};
struct Local {
    static constexpr std::string_view kName = "local";
    std::optional<CliLocalShell> shell;
    std::optional<std::filesystem::path> working_directory;
    std::optional<std::uint16_t> columns;
    std::optional<std::uint16_t> rows;
};

struct Forward {
    static constexpr std::string_view kName = "forward";
    std::string host;
    ForwardRuleKind kind = ForwardRuleKind::Local;
    std::string bind_host;
    std::uint16_t bind_port = 0;
    // Optional because a dynamic SSH forward has no fixed target, while local and remote ones do.
    std::optional<std::string> target_host;
    std::optional<std::uint16_t> target_port;
    bool allow_non_loopback = false;
    SshConnectionArgs connection;
};

}  // namespace vorlinth_cli
