#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_domain/error_cause.hpp"
#include "vorlinth_domain/guarded_open.hpp"
#include "vorlinth_ssh/auth/certificate_issuer.hpp"
#include "vorlinth_ssh/io_error.hpp"
#include "vorlinth_ssh/public_key.hpp"

namespace vorlinth_ssh {

// The four classes of protocol-library failures that the summaries tell
// apart, plus everything else.
enum class ProtocolErrorClass {
    Algorithm,   // no common or an unknown algorithm in negotiation
    Disconnect,  // the peer sent a disconnect, or the transport hung up
    Timeout,     // connect, keep-alive or inactivity time-out
    Io,          // an I/O error of the transport
    Other,       // malformed packets, key-exchange failures, refused requests, ...
};

// A failure of the SSH protocol library.
struct ProtocolError {
    ProtocolErrorClass error_class = ProtocolErrorClass::Other;
    std::string text;
    std::optional<IoError> io;  // present for the Io class

    std::string message() const { return io ? io->message() : text; }
    // The I/O error of the Io class.
    std::optional<vorlinth_domain::ErrorCause> cause() const {
        if (!io) return std::nullopt;
        return vorlinth_domain::ErrorCause(&*io);
    }
};

// A failure of the Windows Hello key that signs for an identity.
// `NotOnThisSystem`: the key is kept on a Windows computer, and this system
// cannot reach it.
struct WindowsHelloKeyError {
    enum class Kind { NotFound, Cancelled, NotOnThisSystem, Other };
    Kind kind = Kind::Other;
    std::string text;  // for Other

    std::string message() const;
    std::string debug() const;
};

// A server host key waiting for the user's decision.
struct HostKeyChallenge {
    std::string host;
    std::uint16_t port = 0;
    PublicKey key;
    std::filesystem::path known_hosts;
    // Fingerprints of every key on record for host and port when the key was
    // checked, in file order.
    std::vector<std::string> replaces;
};

// "SHA256:…" of the challenge key.
std::string host_key_fingerprint(const HostKeyChallenge& challenge);
// The SSH algorithm name of the challenge key.
std::string host_key_algorithm(const HostKeyChallenge& challenge);

enum class SshErrorKind {
    Timeout,
    AuthenticationTimeout,
    ChannelTimeout,
    Connection,
    UnknownHostKey,
    HostKeyConfirmationRequired,
    HostKeyRejected,
    PrivateKey,
    Certificate,
    InvalidCertificate,
    AgentUnavailable,
    AgentNoIdentities,
    AgentNoSecurityKeys,
    AgentIdentityNotFound,
    AgentIdentityNotSecurityKey,
    AgentSigning,
    WindowsHello,
    CertificateIssue,
    AuthenticationFailed,
    KeyboardInteractiveCancelled,
    KeyboardInteractiveInvalid,
    KeyboardInteractiveResponse,
    Network,
    DnsResolution,
    Io,
    RemoteShellClosed,
    InvalidEnvironment,
    InvalidSessionMode,
    TmuxUnavailable,
    Cancelled,
    InvalidForward,
    UnsafeForwardBind,
    RemoteForwardActive,
    ForwardTask,
    Socks5,
    ProxyConfiguration,
    ProxyAuthenticationFailed,
    ProxyConnection,
    EmptyConnectionChain,
    TooManyJumpHosts,
    DuplicateChainHost,
    ChainHop,
    InvalidRemoteCommand,
    RemoteCommandOutputLimit,
    InvalidMoshBootstrap,
    MoshBootstrapOutputLimit,
    MoshServerFailed,
    MoshClientUnavailable,
    InvalidMoshClient,
    MoshClientPty,
};

// The name of a kind as written in code ("HostKeyRejected").
const char* kind_name(SshErrorKind kind);

// Every failure of the SSH client core. `kind` says which case it is; each
// case uses only the fields its factory fills.
struct SshError {
    SshErrorKind kind = SshErrorKind::Cancelled;
    std::string host;                                   // Timeout, AuthenticationTimeout, DnsResolution,
                                                        // DuplicateChainHost, ChainHop
    std::uint16_t port = 0;                             // Timeout, AuthenticationTimeout
    std::string text;                                   // the single text payload of a case; the
                                                        // fingerprint of UnknownHostKey; the operation of
                                                        // ChannelTimeout; details of AgentUnavailable;
                                                        // the issuer's error text of CertificateIssue
    std::string backend;                                // AgentUnavailable
    std::optional<ProtocolError> protocol;              // Connection
    std::optional<IoError> io;                          // Network, Io, DnsResolution
    std::optional<WindowsHelloKeyError> windows_hello;  // WindowsHello
    std::shared_ptr<const HostKeyChallenge> challenge;  // HostKeyConfirmationRequired
    std::shared_ptr<const SshError> source;             // ChainHop
    std::size_t found = 0;                              // TooManyJumpHosts
    std::size_t maximum = 0;                            // TooManyJumpHosts
    std::size_t hop = 0;                                // ChainHop
    std::optional<std::uint32_t> exit_status;           // MoshServerFailed
    std::optional<IssuerErrorKind> issuer;              // CertificateIssue
    // HostKeyRejected because someone other than this user and root could
    // have changed known_hosts, so its keys prove no host: what let them.
    std::optional<vorlinth_domain::TrustProblem> known_hosts_untrusted;

    // A case without fields (AuthenticationFailed, Cancelled, ...) or with one text.
    static SshError of(SshErrorKind kind, std::string text = {});
    static SshError timeout(std::string host, std::uint16_t port);
    static SshError authentication_timeout(std::string host, std::uint16_t port);
    static SshError channel_timeout(std::string operation);
    static SshError connection(ProtocolError error);
    static SshError unknown_host_key(std::string fingerprint);
    static SshError confirmation_required(HostKeyChallenge challenge);
    static SshError host_key_rejected(std::string text) { return of(SshErrorKind::HostKeyRejected, std::move(text)); }
    static SshError agent_unavailable(std::string backend, std::string details);
    static SshError windows_hello_key(WindowsHelloKeyError error);
    // The issuer's reason is kept as well as its text.
    static SshError certificate_issue(IssuerErrorKind error);
    static SshError network(IoError error);
    static SshError dns_resolution(std::string host, IoError error);
    static SshError io_failure(IoError error);
    static SshError proxy_connection(std::string text) { return of(SshErrorKind::ProxyConnection, std::move(text)); }
    static SshError proxy_configuration(std::string text) {
        return of(SshErrorKind::ProxyConfiguration, std::move(text));
    }
    static SshError too_many_jump_hosts(std::size_t found, std::size_t maximum);
    static SshError duplicate_chain_host(std::string host);
    static SshError chain_hop(std::size_t hop, std::string host, SshError source);
    static SshError mosh_server_failed(std::optional<std::uint32_t> exit_status);

    // The English message text of the case.
    std::string message() const;
    // The case name and its fields by name, for logs.
    std::string debug() const;

    // The underlying cause, when the case wraps one.
    const ProtocolError* protocol_source() const { return kind == SshErrorKind::Connection ? &*protocol : nullptr; }
    const IoError* io_source() const { return io ? &*io : nullptr; }
    const SshError* hop_source() const { return kind == SshErrorKind::ChainHop ? source.get() : nullptr; }
    // The one of these the case holds, or the issuer's reason of
    // CertificateIssue, or the Windows Hello failure of WindowsHello.
    std::optional<vorlinth_domain::ErrorCause> cause() const;

    // Whether a new attempt may get through: time-outs, network and name
    // failures, and a transport that hung up, timed out or failed to read or
    // write. A hop failure is judged by its own error. Authentication,
    // host-key, agent, proxy and forwarding failures never are.
    bool is_transient() const;
};

// Turns a failure of the known-hosts file functions into HostKeyRejected
// carrying that failure's own text.
SshError reject_host_key(std::string failure_text);

}  // namespace vorlinth_ssh
