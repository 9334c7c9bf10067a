#pragma once

namespace kestrune_update::detail {

// libsodium is initialised once per process before its first use; true when
// that succeeded (it picks its implementations then).
bool sodium_ready();

}  // namespace kestrune_update::detail
