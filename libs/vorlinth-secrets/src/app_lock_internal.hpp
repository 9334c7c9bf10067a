#pragma once

#include <expected>
#include <string_view>

#include "vorlinth_secrets/app_lock.hpp"

namespace vorlinth_secrets {

// A record for the password with a fresh random salt.
std::expected<AppLockRecord, AppLockError> new_app_lock_record(std::string_view password, bool lock_on_start,
                                                               std::uint64_t idle_timeout_seconds);

}  // namespace vorlinth_secrets
