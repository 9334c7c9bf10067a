#include "vorlinth_ssh/error_summary.hpp"

#include <gtest/gtest.h>

#include "test_keys.hpp"
#include "vorlinth_ssh/connection_security.hpp"

namespace vs = vorlinth_ssh;
using K = vs::SshErrorKind;

namespace {

vs::HostKeyChallenge challenge() {
    return vs::HostKeyChallenge{"example.org", 2222, vs::testing::ed25519_key(), "/tmp/kh", {"SHA256:old"}};
}

}  // namespace

TEST(SshErrorMessage, RendersFieldsIntoTheCaseText) {
    struct Case {
        vs::SshError error;
        std::string text;
    };
    const std::vector<Case> cases{
        {vs::SshError::timeout("db.example", 2222), "connection to db.example:2222 timed out"},
        {vs::SshError::mosh_server_failed(255), "mosh-server failed to start (remote exit status Some(255))"},
        {vs::SshError::mosh_server_failed(std::nullopt), "mosh-server failed to start (remote exit status None)"},
        {vs::SshError::chain_hop(2, "bastion", vs::SshError::of(K::AuthenticationFailed)),
         "SSH chain failed at hop 2 (bastion): authentication failed"},
        {vs::SshError::windows_hello_key({vs::WindowsHelloKeyError::Kind::NotFound, {}}),
         "Windows Hello key: not found on this device"},
        {vs::SshError::too_many_jump_hosts(9, 8), "SSH connection chain has 9 jump hosts; the maximum is 8"},
        {vs::SshError::agent_unavailable("OpenSSH agent", "SSH_AUTH_SOCK is not set"),
         "OpenSSH agent is unavailable: SSH_AUTH_SOCK is not set"},
        {vs::SshError::dns_resolution("nowhere.invalid",
                                      vs::IoError::custom(std::errc::no_such_file_or_directory, "Name unknown")),
         "host name nowhere.invalid could not be resolved: Name unknown"},
        {vs::SshError::unknown_host_key("SHA256:abc"),
         "host key is unknown: SHA256:abc; reconnect with --accept-new-host-key after independently verifying it"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error.message(), c.text) << vs::kind_name(c.error.kind);
}

TEST(SshErrorMessage, DebugFormNamesTheCaseAndItsFields) {
    EXPECT_EQ(vs::SshError::timeout("h", 22).debug(), "Timeout { host: \"h\", port: 22 }");
    EXPECT_EQ(vs::SshError::of(K::Cancelled).debug(), "Cancelled");
    EXPECT_EQ(vs::SshError::chain_hop(1, "a", vs::SshError::host_key_rejected("x\n")).debug(),
              "ChainHop { hop: 1, host: \"a\", source: HostKeyRejected(\"x\\n\") }");
}

TEST(DescribeSshError, TakesCodesFromTheCaseTable) {
    struct Case {
        vs::SshError error;
        std::string kind, stage;
        bool retryable;
    };
    auto protocol = [](vs::ProtocolErrorClass c, std::optional<vs::IoError> io = std::nullopt) {
        return vs::SshError::connection(vs::ProtocolError{c, "detail", std::move(io)});
    };
    auto os_error = [](int code) { return vs::IoError::from_errno(code); };
    const std::vector<Case> cases{
        {vs::SshError::timeout("h", 22), "timeout", "connect", true},
        {protocol(vs::ProtocolErrorClass::Algorithm), "algorithm", "negotiate", false},
        {protocol(vs::ProtocolErrorClass::Disconnect), "network", "connect", true},
        {protocol(vs::ProtocolErrorClass::Timeout), "timeout", "connect", true},
        {protocol(vs::ProtocolErrorClass::Other), "protocol", "handshake", false},
        {protocol(vs::ProtocolErrorClass::Io, vs::IoError::custom(std::errc::no_such_file_or_directory, "x")), "dns",
         "resolve", true},
        {protocol(vs::ProtocolErrorClass::Io, os_error(104)), "network", "connect", true},
        {vs::SshError::network(os_error(11001)), "dns", "resolve", true},
        {vs::SshError::network(os_error(11004)), "dns", "resolve", true},
        {vs::SshError::network(os_error(11005)), "network", "connect", true},
        {vs::SshError::network(os_error(10061)), "network", "connect", true},
        {vs::SshError::host_key_rejected("x"), "hostKeyRejected", "hostKey", false},
        {vs::SshError::of(K::CertificateIssue, "x"), "identity", "authenticate", false},
        {vs::SshError::windows_hello_key({vs::WindowsHelloKeyError::Kind::Cancelled, {}}), "agent", "authenticate",
         true},
        {vs::SshError::of(K::KeyboardInteractiveResponse, "x"), "keyboardInteractive", "authenticate", false},
        {vs::SshError::io_failure(os_error(32)), "channel", "terminal", true},
        {vs::SshError::of(K::Cancelled), "cancelled", "cancel", true},
        {vs::SshError::of(K::Socks5, "x"), "forwarding", "forward", true},
        {vs::SshError::proxy_connection("x"), "proxy", "proxy", true},
        {vs::SshError::of(K::ProxyAuthenticationFailed), "proxyAuthentication", "proxy", true},
        {vs::SshError::duplicate_chain_host("a"), "jumpChain", "route", false},
        {vs::SshError::of(K::InvalidRemoteCommand), "mosh", "mosh", true},
        {vs::SshError::of(K::RemoteCommandOutputLimit), "mosh", "mosh", true},
    };
    for (const auto& c : cases) {
        auto summary = vs::describe_ssh_error(c.error);
        EXPECT_EQ(summary.kind, c.kind) << c.error.debug();
        EXPECT_EQ(summary.stage, c.stage) << c.error.debug();
        EXPECT_EQ(summary.retryable, c.retryable) << c.error.debug();
        EXPECT_FALSE(summary.fingerprint) << c.error.debug();
    }
}

TEST(DescribeSshError, ChainHopKeepsTheWholeTextButTheInnermostCodes) {
    auto nested = vs::SshError::chain_hop(
        2, "outer", vs::SshError::chain_hop(1, "inner", vs::SshError::of(K::AuthenticationFailed)));
    auto summary = vs::describe_ssh_error(nested);
    EXPECT_EQ(summary.message,
              "SSH chain failed at hop 2 (outer): SSH chain failed at hop 1 (inner): "
              "authentication failed");
    EXPECT_STREQ(summary.kind, "authentication");
    EXPECT_STREQ(summary.stage, "authenticate");
    EXPECT_STREQ(summary.title, "Authentication failed");
    EXPECT_TRUE(summary.retryable);

    auto wrapped =
        vs::describe_ssh_error(vs::SshError::chain_hop(1, "a", vs::SshError::confirmation_required(challenge())));
    EXPECT_EQ(wrapped.fingerprint, vs::testing::ed25519_fingerprint);
    EXPECT_STREQ(wrapped.kind, "unknownHostKey");
}

TEST(DescribeSshError, HostKeyCasesCarryTheirFingerprint) {
    auto confirm = vs::describe_ssh_error(vs::SshError::confirmation_required(challenge()));
    EXPECT_STREQ(confirm.kind, "unknownHostKey");
    EXPECT_STREQ(confirm.title, "Host key confirmation required");
    EXPECT_FALSE(confirm.retryable);
    EXPECT_EQ(confirm.fingerprint, vs::testing::ed25519_fingerprint);

    auto unknown = vs::describe_ssh_error(vs::SshError::unknown_host_key("SHA256:as-given"));
    EXPECT_STREQ(unknown.title, "Unknown host key");
    EXPECT_EQ(unknown.fingerprint, "SHA256:as-given");
}

TEST(DescribeSshError, MessageIsOneLineAndBounded) {
    auto multi = vs::SshError::connection({vs::ProtocolErrorClass::Other, "line one\r\nline\ttwo\x7f", std::nullopt});
    EXPECT_EQ(vs::describe_ssh_error(multi).message, "SSH connection failed: line one  line two ");

    // 10,000 characters of which some are multi-byte: the cut counts characters, not bytes.
    std::string long_text;
    for (int i = 0; i < 5000; ++i)
        long_text += "é";
    auto summary = vs::describe_ssh_error(vs::SshError::of(K::Socks5, long_text));
    const std::string prefix = "SOCKS5 request failed: ";
    EXPECT_EQ(summary.message.size(), prefix.size() + 2 * (4096 - prefix.size()));
    // C1 controls (two bytes in UTF-8) become one space each.
    auto c1 = vs::describe_ssh_error(vs::SshError::of(K::Socks5, "a\xc2\x85z"));
    EXPECT_EQ(c1.message, "SOCKS5 request failed: a z");
}

TEST(HostKeyChallenge, NamesAlgorithmAndFingerprintOfItsKey) {
    EXPECT_EQ(vs::host_key_algorithm(challenge()), "ssh-ed25519");
    EXPECT_EQ(vs::host_key_fingerprint(challenge()), vs::testing::ed25519_fingerprint);
    EXPECT_FALSE(vs::PublicKey::from_openssh("ssh-rsa", vs::testing::ed25519_base64));
    EXPECT_FALSE(vs::PublicKey::from_openssh("ssh-ed25519", "AAAA!!"));
}

TEST(SshErrorTransient, OnlyFailuresThatMayPassOnASecondAttempt) {
    const auto refused = vs::IoError::custom(std::errc::connection_refused, "Connection refused");
    const auto protocol = [](vs::ProtocolErrorClass error_class) {
        return vs::SshError::connection(vs::ProtocolError{error_class, "libssh text", std::nullopt});
    };
    struct Case {
        const char* name;
        vs::SshError error;
        bool transient;
    };
    const std::vector<Case> cases{
        {"timeout", vs::SshError::timeout("h", 22), true},
        {"channel timeout", vs::SshError::channel_timeout("opening a terminal channel"), true},
        {"network", vs::SshError::network(refused), true},
        {"dns", vs::SshError::dns_resolution("h", refused), true},
        {"peer hung up", protocol(vs::ProtocolErrorClass::Disconnect), true},
        {"transport time-out", protocol(vs::ProtocolErrorClass::Timeout), true},
        {"transport I/O", protocol(vs::ProtocolErrorClass::Io), true},
        {"no common algorithm", protocol(vs::ProtocolErrorClass::Algorithm), false},
        {"malformed packet", protocol(vs::ProtocolErrorClass::Other), false},
        {"authentication time-out", vs::SshError::authentication_timeout("h", 22), false},
        {"authentication", vs::SshError::of(K::AuthenticationFailed), false},
        {"unknown key", vs::SshError::unknown_host_key("SHA256:x"), false},
        {"changed key", vs::SshError::host_key_rejected("changed"), false},
        {"agent", vs::SshError::agent_unavailable("OpenSSH agent", "gone"), false},
        {"proxy", vs::SshError::proxy_connection("refused"), false},
        {"forward", vs::SshError::of(K::ForwardTask, "x"), false},
        {"mosh", vs::SshError::of(K::InvalidMoshBootstrap), false},
        {"cancelled", vs::SshError::of(K::Cancelled), false},
        {"hop timing out", vs::SshError::chain_hop(2, "b", vs::SshError::timeout("b", 22)), true},
        {"hop refusing the login", vs::SshError::chain_hop(1, "a", vs::SshError::of(K::AuthenticationFailed)), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error.is_transient(), c.transient) << c.name;
}

TEST(ConnectionSecurityLine, NamesEveryValueInOrder) {
    vs::ConnectionSecurity hybrid = vs::ConnectionSecurity::from_negotiated(
        {"mlkem768x25519-sha256", "ssh-ed25519", "aes256-gcm@openssh.com", "none", "none", true}, 1);
    EXPECT_EQ(vs::format_connection_security(hybrid),
              "KEX=mlkem768x25519-sha256 (strict); post-quantum-hybrid=yes; host-key=ssh-ed25519; "
              "cipher c->s=aes256-gcm@openssh.com, s->c=aes256-gcm@openssh.com; MAC c->s=integrated (AEAD), "
              "s->c=integrated (AEAD); exchanges=1; keepalive=30s/3 unanswered; rekey write=1073741824 bytes, "
              "read=1073741824 bytes, time=3600s");

    // libssh's own names for AEAD integrity, and a plain MAC, without strict kex.
    vs::ConnectionSecurity plain = vs::ConnectionSecurity::from_negotiated(
        {"curve25519-sha256", "ssh-rsa", "aes128-ctr", "aead-poly1305", "hmac-sha2-256", false}, 3);
    const auto line = vs::format_connection_security(plain);
    EXPECT_TRUE(line.starts_with("KEX=curve25519-sha256; post-quantum-hybrid=no;")) << line;
    EXPECT_NE(line.find("MAC c->s=integrated (AEAD), s->c=hmac-sha2-256; exchanges=3;"), std::string::npos) << line;
}
