#pragma once

#include <string>
#include <system_error>

#include "vorlinth_domain/io_error.hpp"

namespace vorlinth_ssh {

using IoError = vorlinth_domain::IoError;

// The end of a stream in the middle of a message.
inline IoError unexpected_eof() {
    return IoError::custom(std::errc::io_error, "unexpected end of file");
}

}  // namespace vorlinth_ssh
