#pragma once

#include <asio/ip/address.hpp>
#include <expected>
#include <string>
#include <vector>

#include "vorlinth_ssh/io_error.hpp"

namespace vorlinth_ssh::detail {

// Blocking: asks the system resolver, keeping its order of addresses. A name
// that does not resolve is an error of the "not found" class.
std::expected<std::vector<asio::ip::address>, IoError> resolve_host(const std::string& name);

}  // namespace vorlinth_ssh::detail
