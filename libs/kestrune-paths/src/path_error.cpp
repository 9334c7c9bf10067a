#include "kestrune_paths/path_error.hpp"

#include <fmt/format.h>

namespace kestrune_paths {

std::string PathError::message() const {
    if (path.empty()) return code.message();
    return fmt::format("{}: {}", path.string(), code.message());
}

}  // namespace kestrune_paths
