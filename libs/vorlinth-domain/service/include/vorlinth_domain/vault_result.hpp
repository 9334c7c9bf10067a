#pragma once

#include <expected>

#include "vorlinth_domain/vault_error.hpp"

namespace vorlinth_domain {

// The result of every operation of the vault service.
template <class T>
using VaultResult = std::expected<T, VaultError>;

}  // namespace vorlinth_domain
