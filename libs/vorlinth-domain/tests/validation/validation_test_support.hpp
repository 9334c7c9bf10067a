#pragma once

#include <expected>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "vorlinth_domain/validation_error.hpp"

namespace vorlinth_domain {

// Failing expectations show the error's debug form.
inline void PrintTo(const ValidationError& error, std::ostream* out) {
    *out << error.debug();
}

namespace testing_support {

// The error of a result, or none when it succeeded: safe to compare either way.
template <typename T>
std::optional<ValidationError> error_of(const std::expected<T, ValidationError>& result) {
    if (result) return std::nullopt;
    return result.error();
}

inline std::string repeat(std::string_view unit, std::size_t count) {
    std::string out;
    out.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

}  // namespace testing_support
}  // namespace vorlinth_domain
