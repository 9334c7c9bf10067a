#pragma once

#include "ssh_wire.hpp"

namespace vorlinth_ssh::key_files {

// Key files read and write the same SSH wire encoding as the rest of the library.
using KeyWireReader = detail::WireReader;
using detail::put_mpint;
using detail::put_string;
using detail::put_u32;

}  // namespace vorlinth_ssh::key_files
