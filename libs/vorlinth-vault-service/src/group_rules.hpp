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

// Trimmed; blank counts as absent.
std::optional<std::string> normalize_optional_text(std::optional<std::string> text);

}  // namespace vorlinth_vault_service::group_rules
