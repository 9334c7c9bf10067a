#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_vault_service/vault_result.hpp"

// Group rules that host operations may share with group operations.
namespace vorlinth_vault_service::group_rules {
using namespace vorlinth_domain;

// The group a reference names among the loaded groups, or `GroupNotFound`.
VaultResult<Group> find_group_ref(const AppData& data, std::string_view reference);

// A copy of the data with `changed` in place of the group with its id, to
// check what a change would leave before it is stored.
AppData with_group_replaced(const AppData& data, const Group& changed);

// Trimmed; blank counts as absent.
std::optional<std::string> normalize_optional_text(std::optional<std::string> text);

}  // namespace vorlinth_vault_service::group_rules
