#pragma once

#include <expected>
#include <span>

#include "vorlinth_domain/io_error.hpp"

namespace vorlinth_domain {

// Writes every byte to the descriptor, going on after a short write or an
// interrupted one; the first other failure is its error.
std::expected<void, IoError> write_all_to_fd(int fd, std::span<const char> bytes);

}  // namespace vorlinth_domain
