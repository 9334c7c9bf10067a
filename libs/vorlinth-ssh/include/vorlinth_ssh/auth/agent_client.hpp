#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/records/enums.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// Which SSH agent holds the keys: "auto", "openSsh" or "pageant".
using vorlinth_domain::SshAgentBackend;

// "automatic SSH agent", "OpenSSH agent" or "Pageant".
std::string_view agent_backend_label(SshAgentBackend backend);

// Where the agents listen. On this platform both speak the agent protocol on
// a Unix socket: the OpenSSH agent at SSH_AUTH_SOCK, Pageant (putty-tools'
// "pageant --unix") at VORLINTH_PAGEANT_SOCK.
struct AgentEndpoints {
    std::optional<std::filesystem::path> openssh;
    std::optional<std::filesystem::path> pageant;

    static AgentEndpoints from_environment();
};

inline constexpr std::chrono::seconds agent_connect_timeout{3};
// The largest agent message read; OpenSSH's agent uses the same bound.
inline constexpr std::size_t agent_message_max_bytes = 256 * 1024;

// One identity as the agent lists it: a public key or an OpenSSH certificate
// blob, with the agent's comment.
struct AgentIdentity {
    std::string blob;
    std::string comment;

    // The key type the blob starts with ("ssh-ed25519", "ssh-ed25519-cert-v01@openssh.com", ...).
    std::string algorithm() const;
    bool is_certificate() const;
};

struct AgentIdentitySummary {
    // SHA-256 fingerprint of the key; for a certificate, of the certified key.
    std::string fingerprint;
    // A FIDO/U2F key ("sk-ecdsa-sha2-nistp256@openssh.com", "sk-ssh-ed25519@openssh.com").
    bool security_key = false;
    // The blob's own type name (a certificate's "...-cert-v01@openssh.com").
    std::string algorithm;
    // The agent's comment, safe to print: its first 256 characters, control
    // characters as spaces, invalid UTF-8 as U+FFFD.
    std::string comment;
    bool certificate = false;
};

AgentIdentitySummary summarize_agent_identity(const AgentIdentity& identity);

// The identities one agent offers, in its order. Every failure (no agent,
// the 3-second connect limit, a broken answer) is AgentUnavailable naming
// the backend.
std::expected<std::vector<AgentIdentitySummary>, SshError> list_agent_identities(
    SshAgentBackend backend, const AgentEndpoints& endpoints = AgentEndpoints::from_environment());

// Signature flags of the sign request for RSA keys.
inline constexpr std::uint32_t agent_rsa_sha2_256 = 2;
inline constexpr std::uint32_t agent_rsa_sha2_512 = 4;

// A connection to an SSH agent speaking the agent protocol (list identities,
// sign). Errors are the texts of this client.
class AgentClient {
public:
    // Connects to the agent's Unix socket, retrying a full backlog every
    // 50 ms, until `timeout` has passed.
    static std::expected<AgentClient, std::string> connect(const std::filesystem::path& socket,
                                                           std::chrono::milliseconds timeout);

    std::expected<std::vector<AgentIdentity>, std::string> list_identities();
    // The signature blob (string algorithm, string signature, and for security
    // keys their flags and counter) over `data` with the key of `key_blob`.
    std::expected<std::string, std::string> sign(std::string_view key_blob, std::string_view data, std::uint32_t flags);

private:
    explicit AgentClient(vorlinth_domain::UniqueFd fd) : fd_(std::move(fd)) {}
    std::expected<std::string, std::string> request(std::string_view message);

    vorlinth_domain::UniqueFd fd_;
};

// Connects to one backend's agent within 3 seconds. Failures are
// AgentUnavailable with the backend's label.
std::expected<AgentClient, SshError> connect_agent_with_timeout(
    SshAgentBackend backend, const AgentEndpoints& endpoints,
    std::chrono::milliseconds timeout = agent_connect_timeout);

}  // namespace vorlinth_ssh
