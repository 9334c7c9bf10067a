/*
 * Translates an SshError into the summary shown to a user: a kind, a stage, a title, a hint, a
 * retry flag and a cleaned message. describe_ssh_error looks through jump-host wrappers to the
 * error underneath, lets row_of pick the fixed texts, and adds a host key fingerprint where the
 * error carries one. summary_message prepares the free text separately, decoding UTF-8 so that the
 * length limit and the control-character filter work on characters and not on bytes.
 */
#include "vorlinth_ssh/error_summary.hpp"

#include <cstdint>

namespace vorlinth_ssh {
namespace {

// The fixed part of a summary. Its pointers refer to string literals, so a Row can be copied and
// returned freely without owning anything.
struct Row {
    const char* kind;
    // More than display text: classify_host_test_result compares it with "authenticate" to tell
    // that the server answered. Changing that string, or the stage of an authentication row,
    // changes the outcome of a connection test.
    const char* stage;
    const char* title;
    const char* hint;
    bool retryable;
};

constexpr const char* timeout_title = "Connection timed out";
constexpr const char* timeout_hint = "Check the address, port, VPN, firewall, and network route, then try again.";
constexpr const char* unknown_key_hint =
    "Verify the SHA-256 fingerprint through an independent channel before trusting it.";

// These named rows are shared because several paths end in the same text: a timeout, for instance,
// can arrive as its own kind or as the class of a protocol error inside a Connection error.
constexpr Row timeout_row{"timeout", "connect", timeout_title, timeout_hint, true};
constexpr Row algorithm_row{
    "algorithm", "negotiate", "SSH algorithms are incompatible",
    "Enable a mutually supported modern algorithm on the server; legacy algorithms remain disabled by default.", false};
constexpr Row network_row{"network", "connect", "SSH connection could not be established",
                          "Check that the server is reachable and SSH is listening on the configured port.", true};
constexpr Row protocol_row{"protocol", "handshake", "SSH handshake failed",
                           "Review the server SSH configuration and technical detail before retrying.", false};
constexpr Row dns_row{"dns", "resolve", "Host name could not be resolved",
                      "Check the Host address and DNS or VPN configuration.", true};

Row io_row(const IoError& io) {
    return is_name_resolution_failure(io) ? dns_row : network_row;
}

// There is no default label, so a compiler that warns about unhandled enumerators can point out a
// new kind that still needs a row.
Row row_of(const SshError& error) {
    using K = SshErrorKind;
    switch (error.kind) {
        case K::Timeout:
            return timeout_row;
        case K::AuthenticationTimeout:
            return {"authenticationTimeout", "authenticate", "Authentication timed out",
                    "Retry the connection and complete the password, key, agent, or MFA prompts in time.", true};
        case K::ChannelTimeout:
            return {"channelTimeout", "channel", "SSH channel request timed out",
                    "Reconnect; if the problem repeats, review the server session and forwarding policy.", true};
        case K::Connection:
            // A Connection error is only as specific as its protocol detail; without one it is
            // reported as a failed handshake.
            if (!error.protocol) return protocol_row;
            switch (error.protocol->error_class) {
                case ProtocolErrorClass::Algorithm:
                    return algorithm_row;
                case ProtocolErrorClass::Disconnect:
                    return network_row;
                case ProtocolErrorClass::Timeout:
                    return timeout_row;
                case ProtocolErrorClass::Io:
                    // The I/O detail is optional. With it a failed name lookup can be told from an
                    // unreachable server; without it the general network row is used.
                    return error.protocol->io ? io_row(*error.protocol->io) : network_row;
                case ProtocolErrorClass::Other:
                    return protocol_row;
            }
            // Reached only if error_class holds a value that none of the cases above names.
            return protocol_row;
        case K::Network:
            return error.io ? io_row(*error.io) : network_row;
        case K::DnsResolution:
            return dns_row;
        case K::UnknownHostKey:
            return {"unknownHostKey", "hostKey", "Unknown host key", unknown_key_hint, false};
        // Shares its kind and stage with UnknownHostKey, so code that branches on those treats
        // both alike; only the title differs. The fingerprint comes from another place for each,
        // see describe_ssh_error.
        case K::HostKeyConfirmationRequired:
            return {"unknownHostKey", "hostKey", "Host key confirmation required", unknown_key_hint, false};
        case K::HostKeyRejected:
            return {"hostKeyRejected", "hostKey", "Host identity verification failed",
                    "Do not reconnect until the server key change has been independently investigated.", false};
        case K::PrivateKey:
        case K::Certificate:
        case K::InvalidCertificate:
        case K::CertificateIssue:
            return {"identity", "authenticate", "SSH identity could not be used",
                    "Review the selected key or certificate and its passphrase and validity settings.", false};
        case K::AgentUnavailable:
        case K::AgentNoIdentities:
        case K::AgentNoSecurityKeys:
        case K::AgentIdentityNotFound:
        case K::AgentIdentityNotSecurityKey:
        case K::AgentSigning:
        case K::WindowsHello:
            return {"agent", "authenticate", "SSH agent authentication failed",
                    "Check that the selected agent is running and contains the expected identity.", true};
        case K::AuthenticationFailed:
            return {"authentication", "authenticate", "Authentication failed",
                    "Review the username and selected password, MFA response, key, certificate, or agent identity.",
                    true};
        case K::KeyboardInteractiveCancelled:
            return {"keyboardInteractiveCancelled", "authenticate", "MFA authentication cancelled",
                    "Start a new connection when you are ready to answer the server prompts.", true};
        case K::KeyboardInteractiveInvalid:
        case K::KeyboardInteractiveResponse:
            return {"keyboardInteractive", "authenticate", "MFA authentication could not continue",
                    "Review the server challenge and retry; oversized or malformed prompts are refused.", false};
        case K::Io:
        case K::InvalidEnvironment:
            return {"channel", "terminal", "Terminal channel failed",
                    "Reconnect; if the problem repeats, review the server session policy.", true};
        case K::RemoteShellClosed:
            return {"unexpectedClose", "terminal", "SSH session ended unexpectedly",
                    "The server closed the shell without an exit status. Reconnect and review the server or network "
                    "logs if it repeats.",
                    true};
        case K::InvalidSessionMode:
            return {"sessionMode", "terminal", "Terminal session mode is invalid",
                    "Review the tmux session name and the server's tmux installation.", false};
        case K::TmuxUnavailable:
            return {"tmuxUnavailable", "terminal", "tmux is unavailable",
                    "Install tmux on the server or select a standard SSH session.", false};
        case K::Cancelled:
            return {"cancelled", "cancel", "Connection cancelled", "Start a new connection when ready.", true};
        case K::InvalidForward:
        case K::UnsafeForwardBind:
        case K::RemoteForwardActive:
        case K::ForwardTask:
        case K::Socks5:
            return {"forwarding", "forward", "Port forwarding failed",
                    "Review the forwarding endpoints and port availability.", true};
        case K::ProxyConfiguration:
        case K::ProxyConnection:
            return {"proxy", "proxy", "Proxy connection failed",
                    "Review the proxy type, address, port, credentials, and network route.", true};
        case K::ProxyAuthenticationFailed:
            return {"proxyAuthentication", "proxy", "Proxy authentication failed",
                    "Review the saved proxy username and password.", true};
        // ChainHop gets this row only when it has no source error; with one, describe_ssh_error
        // describes the source and never comes here.
        case K::EmptyConnectionChain:
        case K::TooManyJumpHosts:
        case K::DuplicateChainHost:
        case K::ChainHop:
            return {"jumpChain", "route", "Jump host chain is invalid",
                    "Review the ordered jump hosts and remove duplicate or unavailable entries.", false};
        case K::InvalidRemoteCommand:
        case K::RemoteCommandOutputLimit:
        case K::InvalidMoshBootstrap:
        case K::MoshBootstrapOutputLimit:
        case K::MoshServerFailed:
        case K::MoshClientUnavailable:
        case K::InvalidMoshClient:
        case K::MoshClientPty:
            return {"mosh", "mosh", "Mosh session failed", "Review the Mosh client, remote mosh-server, and UDP route.",
                    true};
    }
    // A kind that matches no case is reported as a failed handshake, not retryable.
    return protocol_row;
}

// Decodes one UTF-8 scalar at `pos`; invalid bytes count as one character each.
std::size_t utf8_length_at(const std::string& text, std::size_t pos, std::uint32_t& code) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::uint8_t lead = byte(pos);
    // The leading one-bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. Zero
    // marks a byte that cannot start a character, such as a stray continuation byte.
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    // The second test also catches a sequence cut off by the end of the text, and keeps the loop
    // below from reading past it.
    if (length == 0 || pos + length > text.size()) {
        code = 0xFFFD;
        return 1;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For C3 A9 that leaves 3, and adding the six bits 0x29 gives 0xE9.
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        // Only the lead byte is consumed here, so decoding resumes at the very next byte and a
        // valid character after a broken one is not lost.
        if ((byte(pos + i) & 0xC0) != 0x80) {
            code = 0xFFFD;
            return 1;
        }
        code = (code << 6) | (byte(pos + i) & 0x3F);
    }
    return length;
}

}  // namespace

bool is_name_resolution_failure(const IoError& error) {
    if (error.is_not_found()) return true;
    // A raw operating-system code, as Windows sockets report failed lookups.
    if (error.code.category() != std::system_category() || !error.text.empty()) return false;
    // Both ends of the range count. An error that carries its own text, or a code from another
    // category, has already been turned down above.
    return error.code.value() >= 11001 && error.code.value() <= 11004;
}

// Limits the message to 4096 characters and puts one space in place of each control character,
// line breaks included, so the result stays on one line. Everything else is copied byte for byte.
std::string summary_message(const SshError& error) {
    const std::string text = error.message();
    std::string out;
    // A character takes at most four bytes, so this is an upper bound for the output and the
    // appends below do not reallocate.
    out.reserve(std::min<std::size_t>(text.size(), 4096 * 4));
    std::size_t characters = 0;
    for (std::size_t pos = 0; pos < text.size() && characters < 4096; ++characters) {
        std::uint32_t code = 0;
        std::size_t length = utf8_length_at(text, pos, code);
        // Covers the two-byte controls as well: U+0085, stored as C2 85, becomes a single space. A
        // byte that failed to decode has the code 0xFFFD and takes the other branch.
        if (code <= 0x1F || (code >= 0x7F && code <= 0x9F)) {
            out.push_back(' ');
        } else {
            out.append(text, pos, length);
        }
        // The length is at least 1 even for invalid input, so the loop always moves forward.
        pos += length;
    }
    return out;
}

SshErrorSummary describe_ssh_error(const SshError& error) {
    // The kind, stage, hint and fingerprint describe what went wrong at the hop, while the message
    // is that of the wrapper. With nested wrappers each level overwrites the message on the way
    // out, so the outermost one wins.
    if (error.kind == SshErrorKind::ChainHop && error.source) {
        SshErrorSummary inner = describe_ssh_error(*error.source);
        inner.message = summary_message(error);
        return inner;
    }
    Row row = row_of(error);
    SshErrorSummary summary;
    summary.message = summary_message(error);
    summary.kind = row.kind;
    summary.stage = row.stage;
    summary.title = row.title;
    summary.hint = row.hint;
    summary.retryable = row.retryable;
    // For this kind the error's text is itself the fingerprint; a confirmation request has it
    // computed from its challenge instead.
    if (error.kind == SshErrorKind::UnknownHostKey) summary.fingerprint = error.text;
    if (error.kind == SshErrorKind::HostKeyConfirmationRequired && error.challenge) {
        summary.fingerprint = host_key_fingerprint(*error.challenge);
    }
    return summary;
}

}  // namespace vorlinth_ssh
