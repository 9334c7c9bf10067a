#pragma once

#include <string>

#include "vorlinth_domain/records.hpp"
#include "vorlinth_domain/uuid.hpp"

namespace vorlinth_domain::json::testing {

// A fixed UUID whose last byte is `n`.
inline Uuid id(unsigned n) {
    Uuid u;
    u.bytes[6] = 0x40;
    u.bytes[8] = 0x80;
    u.bytes[15] = static_cast<std::uint8_t>(n);
    u.bytes[14] = static_cast<std::uint8_t>(n >> 8);
    return u;
}

// Every record, every enum value and variant, and optional values both
// present and absent.
AppData full_data_set();

}  // namespace vorlinth_domain::json::testing
