#pragma once

#include <optional>
#include <vector>

#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_vault_service/duplicate_hosts.hpp"
#include "vorlinth_vault_service/vault_result.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

// The existing hosts of the planned host's vault that it may duplicate,
// compared with their effective port and user name, strongest first. A host
// whose groups cannot be resolved fails the whole review.
VaultResult<std::vector<DuplicateHostCandidate>> find_duplicate_hosts(const AppData& data, const Host& planned,
                                                                      const std::optional<Uuid>& leave_out);

}  // namespace vorlinth_vault_service
