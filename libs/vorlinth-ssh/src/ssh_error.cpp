/*
 * Builds SSH errors, renders them as text and decides which of them count as transient. Factory
 * functions set a kind plus the fields that kind uses, and most start from SshError::of(). Two
 * renderers then switch on the kind: message() gives a sentence for people, while debug() gives a
 * compact form with the kind's name and quoted fields. Both follow a failed hop into its source
 * error, so a chain prints as one nested text. is_transient() looks through the hops as well and
 * judges the innermost error. The renderers have to read the same fields the factories fill, so a
 * new kind needs its name, its factory and its cases changed together.
 */
#include "vorlinth_ssh/ssh_error.hpp"

#include <fmt/format.h>

#include <array>

namespace vorlinth_ssh {
namespace {

// Indexed by the numeric value of SshErrorKind, so the order here must be the order of the
// enumerators. The size is fixed at 50: one name too many does not compile, but leaving one out
// does, and then the names after the gap move up by one and the last slot is a null pointer.
constexpr std::array<const char*, 50> kind_names{
    "Timeout",
    "AuthenticationTimeout",
    "ChannelTimeout",
    "Connection",
    "UnknownHostKey",
    "HostKeyConfirmationRequired",
    "HostKeyRejected",
    "PrivateKey",
    "Certificate",
    "InvalidCertificate",
    "AgentUnavailable",
    "AgentNoIdentities",
    "AgentNoSecurityKeys",
    "AgentIdentityNotFound",
    "AgentIdentityNotSecurityKey",
    "AgentSigning",
    "WindowsHello",
    "CertificateIssue",
    "AuthenticationFailed",
    "KeyboardInteractiveCancelled",
    "KeyboardInteractiveInvalid",
    "KeyboardInteractiveResponse",
    "Network",
    "DnsResolution",
    "Io",
    "RemoteShellClosed",
    "InvalidEnvironment",
    "InvalidSessionMode",
    "TmuxUnavailable",
    "Cancelled",
    "InvalidForward",
    "UnsafeForwardBind",
    "RemoteForwardActive",
    "ForwardTask",
    "Socks5",
    "ProxyConfiguration",
    "ProxyAuthenticationFailed",
    "ProxyConnection",
    "EmptyConnectionChain",
    "TooManyJumpHosts",
    "DuplicateChainHost",
    "ChainHop",
    "InvalidRemoteCommand",
    "RemoteCommandOutputLimit",
    "InvalidMoshBootstrap",
    "MoshBootstrapOutputLimit",
    "MoshServerFailed",
    "MoshClientUnavailable",
    "InvalidMoshClient",
    "MoshClientPty",
};

// Returns the text in double quotes with quotes, backslashes and control characters escaped, so a
// debug line stays on one line and a field's end can be told from its content. For example, the
// four characters a, ", b and newline come out as "a\"b\n". An empty text gives "".
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be
                // negative there, compare below 0x20 and be escaped. As unsigned it is 195 and is
                // copied through unchanged. DEL (0x7F) is copied too.
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += fmt::format("\\u{{{:x}}}", static_cast<unsigned>(c));
                } else {
                    out.push_back(c);
                }
        }
    }
    return out + "\"";
}

// Gives Some(127) for a known status and None for a missing one. message() uses it as well as
// debug(), so this form also reaches the text shown to people.
std::string exit_status_debug(const std::optional<std::uint32_t>& status) {
    return status ? fmt::format("Some({})", *status) : std::string("None");
}

// Adds the inner wrapper, so a Network error prints as Network(Io("...")) in debug().
std::string io_debug(const IoError& io) {
    return fmt::format("Io({})", quoted(io.message()));
}

}  // namespace

// Yields a fragment without a prefix, which SshError::message() puts after "Windows Hello key: ".
// The text field is used for Other; the three named kinds have fixed wording and ignore it.
std::string WindowsHelloKeyError::message() const {
    switch (kind) {
        case Kind::NotFound:
            return "not found on this device";
        case Kind::Cancelled:
            return "cancelled";
        case Kind::NotOnThisSystem:
            return "kept in Windows Hello on a Windows computer, it cannot be used on this system; choose another "
                   "key for the host";
        case Kind::Other:
            return text;
    }
    // Reached when kind holds a value that is none of the enumerators. With no default label,
    // compilers that check enum switches can still warn about an enumerator without a case.
    return text;
}

// Quotes the text of Other itself, so a caller must insert the result as it is; quoting it again
// would double the escapes.
std::string WindowsHelloKeyError::debug() const {
    switch (kind) {
        case Kind::NotFound:
            return "NotFound";
        case Kind::Cancelled:
            return "Cancelled";
        case Kind::NotOnThisSystem:
            return "NotOnThisSystem";
        case Kind::Other:
            return "Other(" + quoted(text) + ")";
    }
    return "Other";
}

std::string host_key_fingerprint(const HostKeyChallenge& challenge) {
    return challenge.key.fingerprint();
}
std::string host_key_algorithm(const HostKeyChallenge& challenge) {
    return challenge.key.algorithm();
}

// at() checks the index, so a kind beyond the table throws std::out_of_range. debug() calls this
// first and therefore throws for such a value, while message() falls back to "SSH error". The
// returned pointer refers to a string literal and stays valid for the whole program.
const char* kind_name(SshErrorKind kind) {
    return kind_names.at(static_cast<std::size_t>(kind));
}

// The common start of the factories: it sets the kind and the free text, and leaves the other
// fields at their defaults for the caller to fill.
SshError SshError::of(SshErrorKind kind, std::string text) {
    SshError error;
    error.kind = kind;
    error.text = std::move(text);
    return error;
}

SshError SshError::timeout(std::string host, std::uint16_t port) {
    SshError error = of(SshErrorKind::Timeout);
    error.host = std::move(host);
    error.port = port;
    return error;
}

// Shares the host and port set-up with timeout() and then replaces the kind. The kind must be
// replaced, because is_transient() answers true for Timeout and false for AuthenticationTimeout.
SshError SshError::authentication_timeout(std::string host, std::uint16_t port) {
    SshError error = timeout(std::move(host), port);
    error.kind = SshErrorKind::AuthenticationTimeout;
    return error;
}

SshError SshError::channel_timeout(std::string operation) {
    return of(SshErrorKind::ChannelTimeout, std::move(operation));
}

// The detail goes into protocol and not into text. message() prints it from there, and
// is_transient() needs its error_class to decide.
SshError SshError::connection(ProtocolError protocol_error) {
    SshError error = of(SshErrorKind::Connection);
    error.protocol = std::move(protocol_error);
    return error;
}

SshError SshError::unknown_host_key(std::string fingerprint) {
    return of(SshErrorKind::UnknownHostKey, std::move(fingerprint));
}

// The challenge is held through a shared pointer to const, so copies of the error share one
// challenge that none of them can change through it.
SshError SshError::confirmation_required(HostKeyChallenge challenge) {
    SshError error = of(SshErrorKind::HostKeyConfirmationRequired);
    error.challenge = std::make_shared<const HostKeyChallenge>(std::move(challenge));
    return error;
}

// The two strings go to different fields: backend opens the sentence and details, kept in text,
// ends it, as in "<backend> is unavailable: <details>".
SshError SshError::agent_unavailable(std::string backend, std::string details) {
    SshError error = of(SshErrorKind::AgentUnavailable, std::move(details));
    error.backend = std::move(backend);
    return error;
}

SshError SshError::windows_hello_key(WindowsHelloKeyError hello) {
    SshError error = of(SshErrorKind::WindowsHello);
    error.windows_hello = std::move(hello);
    return error;
}

// With the SSH error that carries it, which every user of that error links.
std::string IssuerErrorKind::message() const {
    // Rejected and Other carry the text on; the other kinds return fixed wording, so any text
    // stored with them does not show up here.
    switch (kind) {
        case Kind::Network:
            return "issuer unreachable";
        case Kind::Timeout:
            return "issuer timed out";
        case Kind::TrustRoot:
            return "trusted root certificate file could not be read";
        case Kind::Auth:
            return "issuer token missing or denied";
        case Kind::Role:
            return "issuer mount or role not found";
        case Kind::Rejected:
            return "issuer rejected the request: " + text;
        case Kind::Response:
            return "issuer response could not be read";
        case Kind::Other:
            return text;
    }
    return text;
}

SshError SshError::certificate_issue(IssuerErrorKind issuer_error) {
    // The message has to be taken before issuer_error is moved on the next line, or it would be
    // built from a moved-from object. Both renderers read this stored text, so changing issuer
    // later does not change what is printed.
    SshError error = of(SshErrorKind::CertificateIssue, issuer_error.message());
    error.issuer = std::move(issuer_error);
    return error;
}

SshError SshError::network(IoError io_error) {
    SshError error = of(SshErrorKind::Network);
    error.io = std::move(io_error);
    return error;
}

// Starts from network() to store the I/O error, then changes the kind and adds the host. Both
// kinds are transient, unlike the one io_failure() sets in the same way.
SshError SshError::dns_resolution(std::string host, IoError io_error) {
    SshError error = network(std::move(io_error));
    error.kind = SshErrorKind::DnsResolution;
    error.host = std::move(host);
    return error;
}

SshError SshError::io_failure(IoError io_error) {
    SshError error = network(std::move(io_error));
    error.kind = SshErrorKind::Io;
    return error;
}

SshError SshError::too_many_jump_hosts(std::size_t found, std::size_t maximum) {
    SshError error = of(SshErrorKind::TooManyJumpHosts);
    error.found = found;
    error.maximum = maximum;
    return error;
}

SshError SshError::duplicate_chain_host(std::string host) {
    SshError error = of(SshErrorKind::DuplicateChainHost);
    error.host = std::move(host);
    return error;
}

// An SshError cannot contain another one by value, so the source is kept behind a shared pointer,
// and copies of the outer error share it. The source may be a ChainHop error itself; the renderers
// then recurse once per level.
SshError SshError::chain_hop(std::size_t hop, std::string host, SshError source) {
    SshError error = of(SshErrorKind::ChainHop);
    error.hop = hop;
    error.host = std::move(host);
    error.source = std::make_shared<const SshError>(std::move(source));
    return error;
}

// An empty exit_status is accepted and means that no status is known; it prints as None.
SshError SshError::mosh_server_failed(std::optional<std::uint32_t> exit_status) {
    SshError error = of(SshErrorKind::MoshServerFailed);
    error.exit_status = exit_status;
    return error;
}

// Reads just the fields that belong to the kind. The optional parts are checked before use, so an
// error made with of() alone still renders: Network without io gives "network connection failed: "
// with nothing after the colon.
std::string SshError::message() const {
    using K = SshErrorKind;
    switch (kind) {
        case K::Timeout:
            return fmt::format("connection to {}:{} timed out", host, port);
        case K::AuthenticationTimeout:
            return fmt::format("authentication to {}:{} timed out", host, port);
        case K::ChannelTimeout:
            return "SSH channel operation timed out while " + text;
        case K::Connection:
            return "SSH connection failed: " + (protocol ? protocol->message() : std::string());
        case K::UnknownHostKey:
            return "host key is unknown: " + text +
                   "; reconnect with --accept-new-host-key after independently verifying it";
        case K::HostKeyConfirmationRequired:
            return "host key confirmation required";
        case K::HostKeyRejected:
            // A known_hosts that others could change proves nothing: said
            // first, so that no one goes looking for a changed key.
            if (known_hosts_untrusted) return "known_hosts is not trusted: " + text;
            return "host key changed or known_hosts is invalid: " + text;
        case K::PrivateKey:
            return "private key could not be loaded: " + text;
        case K::Certificate:
            return "OpenSSH certificate could not be loaded: " + text;
        case K::InvalidCertificate:
            return "OpenSSH certificate is not valid for this connection: " + text;
        case K::AgentUnavailable:
            return backend + " is unavailable: " + text;
        case K::AgentNoIdentities:
            return "the SSH agent contains no identities";
        case K::AgentNoSecurityKeys:
            return "the SSH agent contains no FIDO/U2F security-key identities";
        case K::AgentIdentityNotFound:
            return "SSH agent identity " + text + " was not found";
        case K::AgentIdentityNotSecurityKey:
            return "SSH agent identity " + text + " is not backed by a FIDO/U2F security key";
        case K::AgentSigning:
            return "SSH agent signing failed: " + text;
        case K::WindowsHello:
            return "Windows Hello key: " + (windows_hello ? windows_hello->message() : std::string());
        // The text already holds the issuer's sentence, put there by certificate_issue(), so
        // issuer is not consulted here.
        case K::CertificateIssue:
            return "certificate issuer: " + text;
        case K::AuthenticationFailed:
            return "authentication failed";
        case K::KeyboardInteractiveCancelled:
            return "keyboard-interactive authentication was cancelled";
        case K::KeyboardInteractiveInvalid:
            return "keyboard-interactive authentication exchange is invalid: " + text;
        case K::KeyboardInteractiveResponse:
            return "keyboard-interactive response could not be collected: " + text;
        case K::Network:
            return "network connection failed: " + (io ? io->message() : std::string());
        case K::DnsResolution:
            return fmt::format("host name {} could not be resolved: {}", host, io ? io->message() : std::string());
        case K::Io:
            return "terminal I/O failed: " + (io ? io->message() : std::string());
        case K::RemoteShellClosed:
            return "remote shell closed without an SSH exit status";
        case K::InvalidEnvironment:
            return "terminal environment is invalid: " + text;
        case K::InvalidSessionMode:
            return "terminal session mode is invalid: " + text;
        case K::TmuxUnavailable:
            return "tmux is unavailable on the SSH server";
        case K::Cancelled:
            return "SSH session was cancelled";
        case K::InvalidForward:
            return "invalid forwarding rule: " + text;
        case K::UnsafeForwardBind:
            return "non-loopback bind requires explicit approval: " + text;
        case K::RemoteForwardActive:
            return "a remote forward is already active on this SSH session";
        case K::ForwardTask:
            return "forwarding task failed: " + text;
        case K::Socks5:
            return "SOCKS5 request failed: " + text;
        case K::ProxyConfiguration:
            return "proxy configuration is invalid: " + text;
        case K::ProxyAuthenticationFailed:
            return "proxy authentication failed";
        case K::ProxyConnection:
            return "proxy connection failed: " + text;
        case K::EmptyConnectionChain:
            return "SSH connection chain cannot be empty";
        case K::TooManyJumpHosts:
            return fmt::format("SSH connection chain has {} jump hosts; the maximum is {}", found, maximum);
        case K::DuplicateChainHost:
            return fmt::format("SSH connection chain contains host {} more than once", host);
        case K::ChainHop:
            // Recurses into the source. Hop 2 on host db with an AuthenticationFailed source gives
            // "SSH chain failed at hop 2 (db): authentication failed".
            return fmt::format("SSH chain failed at hop {} ({}): {}", hop, host,
                               source ? source->message() : std::string());
        case K::InvalidRemoteCommand:
            return "remote command is empty or its output limit is invalid";
        case K::RemoteCommandOutputLimit:
            return "remote command output exceeded its configured safety limit";
        case K::InvalidMoshBootstrap:
            return "mosh-server returned an invalid or missing startup response";
        case K::MoshBootstrapOutputLimit:
            return "mosh-server startup output exceeded the safety limit";
        case K::MoshServerFailed:
            return fmt::format("mosh-server failed to start (remote exit status {})", exit_status_debug(exit_status));
        case K::MoshClientUnavailable:
            return "no usable mosh-client was found; install it natively or in a non-Docker WSL distribution";
        case K::InvalidMoshClient:
            return "mosh-client configuration is invalid: " + text;
        case K::MoshClientPty:
            return "mosh-client PTY failed: " + text;
    }
    // Reached only for a value outside the enumerators, since each named kind returns above.
    return "SSH error";
}

// Prints the kind's name followed by its fields in braces or a single value in parentheses.
// Strings from outside go through quoted(); parts that come from another debug() or from
// io_debug() are already quoted and are inserted as they are.
std::string SshError::debug() const {
    using K = SshErrorKind;
    const std::string name = kind_name(kind);
    switch (kind) {
        case K::Timeout:
        case K::AuthenticationTimeout:
            return fmt::format("{} {{ host: {}, port: {} }}", name, quoted(host), port);
        case K::ChannelTimeout:
            return fmt::format("{} {{ operation: {} }}", name, quoted(text));
        // Prints the protocol error's message but not its class, so this output does not show
        // whether is_transient() would accept the error.
        case K::Connection:
            return fmt::format("{}({})", name, protocol ? quoted(protocol->message()) : std::string("\"\""));
        case K::UnknownHostKey:
            return fmt::format("{} {{ fingerprint: {} }}", name, quoted(text));
        case K::HostKeyConfirmationRequired:
            // Without a challenge there is nothing to dereference, so the bare name is returned.
            if (!challenge) return name;
            return fmt::format(
                "{}(HostKeyChallenge {{ host: {}, port: {}, key: {}, known_hosts: {}, replaces: [{}] }})", name,
                quoted(challenge->host), challenge->port, quoted(challenge->key.fingerprint()),
                quoted(challenge->known_hosts.string()), [&] {
                    // The lambda runs at once, as an argument of the format call. The separator is
                    // added only when something is already in the list, so two entries give "a",
                    // "b" and no entries leave the brackets empty.
                    std::string list;
                    for (const auto& r : challenge->replaces) {
                        if (!list.empty()) list += ", ";
                        list += quoted(r);
                    }
                    return list;
                }());
        case K::AgentUnavailable:
            return fmt::format("{} {{ backend: {}, details: {} }}", name, quoted(backend), quoted(text));
        case K::WindowsHello:
            return fmt::format("{}({})", name, windows_hello ? windows_hello->debug() : "");
        case K::Network:
        case K::Io:
            return fmt::format("{}({})", name, io ? io_debug(*io) : "");
        case K::DnsResolution:
            return fmt::format("{} {{ host: {}, source: {} }}", name, quoted(host), io ? io_debug(*io) : "");
        case K::TooManyJumpHosts:
            return fmt::format("{} {{ found: {}, maximum: {} }}", name, found, maximum);
        case K::DuplicateChainHost:
            return fmt::format("{} {{ host: {} }}", name, quoted(host));
        case K::ChainHop:
            return fmt::format("{} {{ hop: {}, host: {}, source: {} }}", name, hop, quoted(host),
                               source ? source->debug() : "");
        case K::MoshServerFailed:
            return fmt::format("{} {{ exit_status: {} }}", name, exit_status_debug(exit_status));
        // For these kinds the text is the single detail printed. A HostKeyRejected error looks the
        // same here whether or not known_hosts_untrusted is set; message() tells the two apart.
        case K::HostKeyRejected:
        case K::PrivateKey:
        case K::Certificate:
        case K::InvalidCertificate:
        case K::AgentIdentityNotFound:
        case K::AgentIdentityNotSecurityKey:
        case K::AgentSigning:
        case K::CertificateIssue:
        case K::KeyboardInteractiveInvalid:
        case K::KeyboardInteractiveResponse:
        case K::InvalidEnvironment:
        case K::InvalidSessionMode:
        case K::InvalidForward:
        case K::UnsafeForwardBind:
        case K::ForwardTask:
        case K::Socks5:
        case K::ProxyConfiguration:
        case K::ProxyConnection:
        case K::InvalidMoshClient:
        case K::MoshClientPty:
            return fmt::format("{}({})", name, quoted(text));
        // Kinds without details, such as AuthenticationFailed or Cancelled, print as their name
        // alone. A new kind that carries data also lands here, without a warning from this switch,
        // until it gets its own case.
        default:
            return name;
    }
}

SshError reject_host_key(std::string failure_text) {
    return SshError::host_key_rejected(std::move(failure_text));
}

}  // namespace vorlinth_ssh

namespace vorlinth_ssh {

// Classifies by the root cause, not by the wrapper: ChainHop itself is not listed below, so a hop
// that failed with Timeout counts as transient only because the loop first steps down to that
// Timeout.
bool SshError::is_transient() const {
    const SshError* error = this;
    // Goes down one hop per turn until hop_source() returns null, which also handles nested
    // chains. An error that is not a hop is judged directly.
    while (const auto* inner = error->hop_source())
        error = inner;
    switch (error->kind) {
        case SshErrorKind::Timeout:
        case SshErrorKind::ChannelTimeout:
        case SshErrorKind::Network:
        case SshErrorKind::DnsResolution:
            return true;
        case SshErrorKind::Connection:
            // With no protocol error there is no class to judge by, so the answer is no.
            if (!error->protocol) return false;
            switch (error->protocol->error_class) {
                case ProtocolErrorClass::Disconnect:
                case ProtocolErrorClass::Timeout:
                case ProtocolErrorClass::Io:
                    return true;
                case ProtocolErrorClass::Algorithm:
                case ProtocolErrorClass::Other:
                    return false;
            }
            // Covers an error_class value outside the enumerators, which passes the inner switch
            // without returning.
            return false;
        // Everything not listed counts as lasting, including AuthenticationTimeout and the
        // terminal error kind Io. The latter is not to be confused with ProtocolErrorClass::Io,
        // which is transient within a Connection error.
        default:
            return false;
    }
}

}  // namespace vorlinth_ssh
