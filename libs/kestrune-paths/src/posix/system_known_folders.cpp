#include "kestrune_paths/known_folders.hpp"

namespace kestrune_paths {

// No earlier version of the product ran here, so there is nothing to migrate
// from: the legacy plan stays empty.
std::optional<KnownFolders> system_known_folders() {
    return std::nullopt;
}

}  // namespace kestrune_paths
