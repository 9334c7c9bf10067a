#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A host's address and port as people read and write them.
namespace vorlinth_domain {

// "web.lan:22", and an IPv6 address (which holds colons of its own) in
// brackets, "[::1]:43101", so the port cannot be read as part of it. An
// address already in brackets is kept as it is.
std::string address_with_port(std::string_view address, std::uint16_t port);
// The same after "user@": "deploy@[::1]:22".
std::string ssh_target_text(std::string_view user, std::string_view address, std::uint16_t port);

}  // namespace vorlinth_domain
