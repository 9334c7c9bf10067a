#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vorlinth_ssh {

// The negotiated transport of one connection after its latest key exchange.
struct ConnectionSecurity {
    std::string kex;
    bool strict_kex = false;
    bool post_quantum_hybrid = false;
    std::string host_key;
    std::string cipher_client_to_server;
    std::string cipher_server_to_client;
    std::string mac_client_to_server;
    std::string mac_server_to_client;
    std::uint64_t exchanges = 0;
    std::uint64_t keepalive_interval_secs = 30;
    std::uint64_t keepalive_max_unanswered = 3;
    std::uint64_t rekey_write_limit = 1073741824;
    std::uint64_t rekey_read_limit = 1073741824;
    std::uint64_t rekey_time_limit_secs = 3600;

    // The names as the protocol library reports them; one cipher serves both
    // directions.
    struct Negotiated {
        std::string kex;
        std::string host_key;
        std::string cipher;
        std::string mac_client_to_server;
        std::string mac_server_to_client;
        bool strict_kex = false;
    };
    static ConnectionSecurity from_negotiated(const Negotiated& names, std::uint64_t exchanges);

    friend bool operator==(const ConnectionSecurity&, const ConnectionSecurity&) = default;
};

// One line naming every negotiated value and limit, as
// "KEX=curve25519-sha256 (strict); post-quantum-hybrid=no; host-key=...". A
// MAC of "none", or the pseudo names of an authenticated-encryption cipher,
// reads "integrated (AEAD)".
std::string format_connection_security(const ConnectionSecurity& security);

// The snapshot shared between a connection's session thread and its owner.
class SecuritySlot {
public:
    std::optional<ConnectionSecurity> get() const {
        std::lock_guard guard(mutex_);
        return value_;
    }
    // Records a finished key exchange, counting it.
    void record(const ConnectionSecurity::Negotiated& names);

private:
    mutable std::mutex mutex_;
    std::optional<ConnectionSecurity> value_;
};

}  // namespace vorlinth_ssh
