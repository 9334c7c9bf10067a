#pragma once

#include <expected>

#include "vorlinth_vault_service/vault_error.hpp"

namespace vorlinth_vault_service {

// The result of every operation of the vault service.
template <class T>
using VaultResult = std::expected<T, VaultError>;

}  // namespace vorlinth_vault_service
