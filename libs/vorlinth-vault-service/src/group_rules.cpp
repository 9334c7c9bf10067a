#include "group_rules.hpp"

#include <utility>

#include "service_support.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_vault_service::group_rules {
using namespace vorlinth_domain;

namespace {

// Kept out of line: once inlined here, g++ 12 with the sanitizers wrongly
// warns that the moved error's other alternatives may be uninitialized.
[[gnu::noinline]] VaultError group_not_found() {
    return VaultError::Kind::GroupNotFound;
}

}  // namespace

VaultResult<Group> find_group_ref(const AppData& data, std::string_view reference) {
    const Group* group = service_support::find_by_reference(data.groups, reference);
    if (group == nullptr) {
        return std::unexpected(group_not_found());
    }
    return *group;
}

AppData with_group_replaced(const AppData& data, const Group& changed) {
    AppData after = data;
    for (Group& group : after.groups) {
        if (group.id == changed.id) {
            group = changed;
            break;
        }
    }
    return after;
}

std::optional<std::string> normalize_optional_text(std::optional<std::string> text) {
    if (!text) {
        return std::nullopt;
    }
    const std::string_view trimmed = trim_ws(*text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

}  // namespace vorlinth_vault_service::group_rules
