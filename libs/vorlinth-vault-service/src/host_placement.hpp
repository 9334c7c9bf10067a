#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_vault_service {

// The host placed in a group (or none) with its tags and inherit flags, once
// what it inherits there is checked; nothing is saved.
VaultResult<Host> placed_host(const AppData& data, Host host, std::optional<Uuid> group_id,
                              std::vector<std::string> tags, HostInheritance inheritance);

}  // namespace vorlinth_vault_service
