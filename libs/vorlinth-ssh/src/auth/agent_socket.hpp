#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>

#include "vorlinth_domain/unique_fd.hpp"

namespace vorlinth_ssh::detail {

// Connects to an agent's Unix socket (blocking once connected), retrying a
// full listen backlog (how a busy agent shows) every 50 ms until `timeout`
// has passed. The error is this side's text of the failure.
std::expected<vorlinth_domain::UniqueFd, std::string> connect_agent_socket(const std::filesystem::path& socket_path,
                                                                           std::chrono::milliseconds timeout);

}  // namespace vorlinth_ssh::detail
