#pragma once

#include <cstdint>
#include <string>

namespace vorlinth_domain {

// An error met while reading JSON: from text (with the place where reading
// stopped) or from an already parsed value tree (no place).
struct JsonError {
    std::string description;  // e.g. "missing field `name`"
    std::uint64_t line = 0;   // 1-based; 0 when there is no place
    std::uint64_t column = 0;

    // The description, followed by " at line L column C" when there is a place.
    std::string message() const;
};

}  // namespace vorlinth_domain
