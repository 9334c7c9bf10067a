#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_domain/records/enums.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/connect_options.hpp"
#include "vorlinth_ssh/connection_security.hpp"
#include "vorlinth_ssh/host_key_check.hpp"

namespace vorlinth_ssh {

// The one SSH client configuration every hop uses. Nothing changes it: no
// preference, host setting or option.
struct ClientConfig {
    // Preferences in order. Left out because the protocol library (libssh
    // 0.10) cannot do them: mlkem768x25519-sha256, diffie-hellman-group17-
    // sha512 and diffie-hellman-group15-sha512. The "ext-info-c" and
    // "kex-strict-c-v00@openssh.com" markers are added by the library itself;
    // the server-side markers have no meaning for a client.
    std::vector<std::string> key_exchange{
        "curve25519-sha256",
        "curve25519-sha256@libssh.org",
        "diffie-hellman-group-exchange-sha256",
        "diffie-hellman-group18-sha512",
        "diffie-hellman-group16-sha512",
        "diffie-hellman-group14-sha256",
    };
    std::vector<std::string> host_keys{
        "ssh-ed25519",
        "ecdsa-sha2-nistp256",
        "ecdsa-sha2-nistp384",
        "ecdsa-sha2-nistp521",
        "rsa-sha2-512",
        "rsa-sha2-256",
        "ssh-rsa",
    };
    std::vector<std::string> ciphers{
        "chacha20-poly1305@openssh.com", "aes256-gcm@openssh.com", "aes256-ctr", "aes192-ctr", "aes128-ctr",
    };
    std::vector<std::string> macs{
        "hmac-sha2-512-etm@openssh.com",
        "hmac-sha2-256-etm@openssh.com",
        "hmac-sha2-512",
        "hmac-sha2-256",
    };
    std::vector<std::string> compression{"none", "zlib", "zlib@openssh.com"};
    // libssh re-keys after this many bytes in either direction.
    std::uint64_t rekey_bytes = 1073741824;
    std::uint32_t rekey_seconds = 3600;
    std::chrono::milliseconds keepalive_interval{std::chrono::seconds(30)};
    unsigned keepalive_max_unanswered = 3;
    std::chrono::milliseconds inactivity_timeout{std::chrono::seconds(300)};
    // On: libssh writes every SSH packet as a send of its own, so with
    // Nagle's algorithm a second small packet waits for the server's delayed
    // acknowledgement (40 ms on Linux) and every channel open, request and
    // remote command pays it. Clients that batch their writes can leave it off.
    bool tcp_nodelay = true;
};

// Which local agent may answer agent channels the server opens; empty means
// they are refused.
class AgentForwardingSlot {
public:
    std::optional<vorlinth_domain::SshAgentBackend> get() const {
        std::lock_guard guard(mutex_);
        return value_;
    }
    void set(std::optional<vorlinth_domain::SshAgentBackend> backend) {
        std::lock_guard guard(mutex_);
        value_ = backend;
    }

private:
    mutable std::mutex mutex_;
    std::optional<vorlinth_domain::SshAgentBackend> value_;
};

// What one hop's connection decides with: the host-key check and the shared
// slots it fills.
struct ClientHandler {
    HostKeyCheckContext host_key;
    std::shared_ptr<SecuritySlot> security;
    std::shared_ptr<AgentForwardingSlot> agent_forwarding;
    CancellationToken cancel;
};

// The handler, the configuration and the caller's ends of the shared state.
struct ClientSetup {
    ClientHandler handler;
    ClientConfig config;
    std::shared_ptr<SecuritySlot> security;
    std::shared_ptr<AgentForwardingSlot> agent_forwarding;
    CancellationToken cancel;
};

ClientSetup build_client_config(const SshConnectOptions& options, const std::filesystem::path& known_hosts_path,
                                HostKeyPolicy host_key_policy, AcceptOnceFlag accept_new_key_once);

}  // namespace vorlinth_ssh
