#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <expected>
#include <string>

#include "vorlinth_domain/file_read.hpp"

namespace vorlinth_domain {

// The rest of a regular file open for reading, whose `status` was taken
// through the descriptor: refused before a byte is read when its size is
// over `limit`, and never more than limit + 1 bytes read.
std::expected<std::string, FileReadError> read_open_regular_file(int fd, const struct stat& status,
                                                                 std::uint64_t limit);

}  // namespace vorlinth_domain
