#pragma once

#include <expected>

#include "vorlinth_domain/storage_error.hpp"

namespace vorlinth_storage {

// The error of every storage operation. It is defined beside the domain
// errors, because the vault service's error carries it unchanged.
using StorageError = vorlinth_domain::StorageError;

template <class T>
using StorageResult = std::expected<T, StorageError>;

}  // namespace vorlinth_storage
