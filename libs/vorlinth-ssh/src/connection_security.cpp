#include "vorlinth_ssh/connection_security.hpp"

#include <limits>

namespace vorlinth_ssh {

ConnectionSecurity ConnectionSecurity::from_negotiated(const Negotiated& names, std::uint64_t exchanges) {
    ConnectionSecurity security;
    security.kex = names.kex;
    security.post_quantum_hybrid = names.kex == "mlkem768x25519-sha256";
    security.host_key = names.host_key;
    security.cipher_client_to_server = names.cipher;
    security.cipher_server_to_client = names.cipher;
    security.mac_client_to_server = names.mac_client_to_server;
    security.mac_server_to_client = names.mac_server_to_client;
    security.strict_kex = names.strict_kex;
    security.exchanges = exchanges;
    return security;
}

void SecuritySlot::record(const ConnectionSecurity::Negotiated& names) {
    std::lock_guard guard(mutex_);
    std::uint64_t count = 1;
    if (value_) {
        count =
            value_->exchanges == std::numeric_limits<std::uint64_t>::max() ? value_->exchanges : value_->exchanges + 1;
    }
    value_ = ConnectionSecurity::from_negotiated(names, count);
}

}  // namespace vorlinth_ssh
