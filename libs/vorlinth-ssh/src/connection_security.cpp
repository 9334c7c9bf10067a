/*
 * Turns the algorithm names agreed in a key exchange into a ConnectionSecurity record, keeps the
 * latest record in a mutex-guarded slot, and renders a record as one line of text.
 * SecuritySlot::record builds each new value through from_negotiated and carries over nothing but
 * the running exchange count.
 */
#include "vorlinth_ssh/connection_security.hpp"

#include <fmt/format.h>

#include <limits>
#include <string_view>

namespace vorlinth_ssh {

ConnectionSecurity ConnectionSecurity::from_negotiated(const Negotiated& names, std::uint64_t exchanges) {
    ConnectionSecurity security;
    security.kex = names.kex;
    security.post_quantum_hybrid = names.kex == "mlkem768x25519-sha256";
    security.host_key = names.host_key;
    // Negotiated holds a single cipher name, which fills both directions; the MAC names arrive
    // separately for each direction.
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
        // The count saturates: a second exchange stores 2, but at the largest 64-bit value it
        // stays put rather than wrapping to 0.
        count =
            value_->exchanges == std::numeric_limits<std::uint64_t>::max() ? value_->exchanges : value_->exchanges + 1;
    }
    value_ = ConnectionSecurity::from_negotiated(names, count);
}

}  // namespace vorlinth_ssh

namespace vorlinth_ssh {

namespace {

// libssh names the integrity of an AEAD cipher "aead-poly1305" or
// "aead-gcm" where the protocol itself says "none".
std::string_view mac_text(const std::string& mac) {
    // The result is a view, in the second return into `mac` itself, so the argument must outlive
    // its use; the members passed below last through the format call.
    if (mac == "none" || mac.starts_with("aead-")) return "integrated (AEAD)";
    return mac;
}

}  // namespace

std::string format_connection_security(const ConnectionSecurity& security) {
    return fmt::format(
        "KEX={}{}; post-quantum-hybrid={}; host-key={}; cipher c->s={}, s->c={}; MAC c->s={}, s->c={}; "
        "exchanges={}; keepalive={}s/{} unanswered; rekey write={} bytes, read={} bytes, time={}s",
        security.kex, security.strict_kex ? " (strict)" : "", security.post_quantum_hybrid ? "yes" : "no",
        security.host_key, security.cipher_client_to_server, security.cipher_server_to_client,
        mac_text(security.mac_client_to_server), mac_text(security.mac_server_to_client), security.exchanges,
        security.keepalive_interval_secs, security.keepalive_max_unanswered, security.rekey_write_limit,
        security.rekey_read_limit, security.rekey_time_limit_secs);
}

}  // namespace vorlinth_ssh
