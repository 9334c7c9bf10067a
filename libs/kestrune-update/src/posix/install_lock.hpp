#pragma once

#include <filesystem>

#include "vorlinth_domain/unique_fd.hpp"

// The install lock is an advisory lock on ".update-install.lock", only ever
// tried, never waited for. Whoever runs an install holds it; the file itself
// is never deleted.
namespace kestrune_update::install_lock {

enum class Probe { CannotOpen, HeldElsewhere, Taken };

struct ProbeResult {
    Probe probe = Probe::CannotOpen;
    // While Taken: the lock, released when this goes.
    vorlinth_domain::UniqueFd held;
};

// Opens the lock file (created when `create` and missing; a link is never
// followed) and tries the exclusive lock without waiting.
ProbeResult try_take(const std::filesystem::path& folder, bool create);

}  // namespace kestrune_update::install_lock
