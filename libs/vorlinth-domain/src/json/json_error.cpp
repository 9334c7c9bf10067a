#include "vorlinth_domain/json/json_error.hpp"

#include <fmt/format.h>

namespace vorlinth_domain {

std::string JsonError::message() const {
    if (line == 0) return description;
    return fmt::format("{} at line {} column {}", description, line, column);
}

}  // namespace vorlinth_domain
