#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace kestrune_paths {

// A failed file-system step. `path` names the entry that failed when it is not
// the one the caller asked about (a file deep inside a copied folder, a parent
// folder that could not be made); it is empty otherwise.
struct PathError {
    std::error_code code;
    std::filesystem::path path;

    // The system's reason, preceded by the failing path when there is one.
    std::string message() const;
};

}  // namespace kestrune_paths
