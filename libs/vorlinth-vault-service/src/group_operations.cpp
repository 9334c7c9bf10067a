#include <algorithm>
#include <utility>

#include "group_rules.hpp"
#include "host_placement.hpp"
#include "service_support.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_storage/vault_store.hpp"
#include "vorlinth_vault_service/host_resolution.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

using group_rules::find_group_ref;
using group_rules::normalize_optional_text;
using service_support::check_registered_tags;

// A group of the vault under the same parent (`leave_out` aside) already
// carries the name, ASCII letters compared regardless of case.
bool sibling_has_name(const AppData& data, const Uuid& vault_id, const std::optional<Uuid>& parent,
                      std::string_view name, const Uuid* leave_out) {
    return std::any_of(data.groups.begin(), data.groups.end(), [&](const Group& group) {
        return group.vault_id == vault_id && group.parent_id == parent &&
               (leave_out == nullptr || group.id != *leave_out) && ascii_iequal(group.name, name);
    });
}

VaultResult<void> require_room_below(const std::vector<const Group*>& parent_chain) {
    if (parent_chain.size() >= limits::kGroupMaxDepth) {
        return std::unexpected(VaultError(VaultError::Kind::GroupDepthExceeded));
    }
    return {};
}

VaultResult<void> require_valid_port(const std::optional<std::uint16_t>& port) {
    if (port && *port == 0) {
        return std::unexpected(VaultError(ValidationError::Kind::InvalidPort));
    }
    return {};
}

// The create itself, on data loaded under the vault lock.
VaultResult<Group> create_group_locked(const vorlinth_storage::VaultHandle& handle, AppData&& data,
                                       const Uuid& vault_id, std::string name, std::optional<Uuid> parent,
                                       std::optional<std::string> username, std::optional<std::uint16_t> port,
                                       std::vector<std::string> tag_names) {
    VL_TRY_VOID(service_support::require_vault(data, vault_id));
    const auto parent_chain = VL_TRY(walk_group_parents(data, vault_id, parent));
    VL_TRY_VOID(require_room_below(parent_chain));
    std::vector<std::string> tags = VL_TRY(check_registered_tags(data, vault_id, std::move(tag_names)));
    Group group = VL_TRY(Group::create(vault_id, std::move(name)));
    if (sibling_has_name(data, vault_id, parent, group.name, nullptr)) {
        return std::unexpected(VaultError::duplicate_group(group.name));
    }
    group.username = normalize_optional_text(std::move(username));
    VL_TRY_VOID(require_valid_port(port));
    group.parent_id = parent;
    group.port = port;
    group.tags = std::move(tags);
    VL_TRY_VOID(service_support::save_change(handle, std::move(data), vorlinth_storage::changes::insert_group, group));
    return group;
}

// Every group of the vault must still have a sound parent chain once
// `changed` takes its place: this catches a move that would push a
// descendant below the deepest level.
VaultResult<void> check_vault_tree_after(const AppData& data, const Group& changed) {
    const AppData after = group_rules::with_group_replaced(data, changed);
    for (const Group& group : after.groups) {
        if (group.vault_id == changed.vault_id) {
            VL_TRY_VOID(walk_group_parents(after, changed.vault_id, group.id));
        }
    }
    return {};
}

}  // namespace

VaultResult<Group> VaultService::find_group(std::string_view reference) const {
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    const AppData& data = *loaded;
    return find_group_ref(data, reference);
}

VaultResult<Group> VaultService::create_group(std::string name, std::optional<Uuid> parent,
                                              std::optional<std::string> username, std::optional<std::uint16_t> port,
                                              std::vector<std::string> tag_names) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    const Vault vault = VL_TRY(service_support::ensure_default_vault(handle_, data));
    return create_group_locked(handle_, std::move(data), vault.id, std::move(name), parent, std::move(username), port,
                               std::move(tag_names));
}

VaultResult<Group> VaultService::create_group_in_vault(const Uuid& vault_id, std::string name,
                                                       std::optional<Uuid> parent, std::optional<std::string> username,
                                                       std::optional<std::uint16_t> port,
                                                       std::vector<std::string> tag_names) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    return create_group_locked(handle_, std::move(data), vault_id, std::move(name), parent, std::move(username), port,
                               std::move(tag_names));
}

VaultResult<Group> VaultService::update_group_details(std::string_view reference, std::string name,
                                                      std::optional<Uuid> parent, std::optional<std::string> username,
                                                      std::optional<std::uint16_t> port,
                                                      std::vector<std::string> tag_names) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    Group group = VL_TRY(find_group_ref(data, reference));
    const auto parent_chain = VL_TRY(walk_group_parents(data, group.vault_id, parent));
    const bool below_itself = std::any_of(parent_chain.begin(), parent_chain.end(),
                                          [&](const Group* ancestor) { return ancestor->id == group.id; });
    if (below_itself) {
        return std::unexpected(VaultError(VaultError::Kind::GroupCycle));
    }
    VL_TRY_VOID(require_room_below(parent_chain));
    std::vector<std::string> tags = VL_TRY(check_registered_tags(data, group.vault_id, std::move(tag_names)));
    std::string trimmed = VL_TRY(require_non_empty(std::move(name), labels::kGroupName));
    if (sibling_has_name(data, group.vault_id, parent, trimmed, &group.id)) {
        return std::unexpected(VaultError::duplicate_group(std::move(trimmed)));
    }
    std::optional<std::string> normalized_username = normalize_optional_text(std::move(username));
    VL_TRY_VOID(require_valid_port(port));

    group.name = std::move(trimmed);
    group.parent_id = parent;
    group.username = std::move(normalized_username);
    group.port = port;
    group.tags = std::move(tags);
    VL_TRY_VOID(check_vault_tree_after(data, group));
    VL_TRY_VOID(service_support::save_change(handle_, std::move(data), vorlinth_storage::changes::update_group, group));
    return group;
}

VaultResult<Group> VaultService::duplicate_group(std::string_view reference, std::string name) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    Group copy = VL_TRY(find_group_ref(data, reference));
    std::string trimmed = VL_TRY(require_non_empty(std::move(name), labels::kGroupName));
    // The source itself counts: a copy may not share its name either.
    if (sibling_has_name(data, copy.vault_id, copy.parent_id, trimmed, nullptr)) {
        return std::unexpected(VaultError::duplicate_group(std::move(trimmed)));
    }
    copy.id = Uuid::new_v4();
    copy.name = std::move(trimmed);
    VL_TRY_VOID(service_support::save_change(handle_, std::move(data), vorlinth_storage::changes::insert_group, copy));
    return copy;
}

VaultResult<Group> VaultService::set_group_color(std::string_view reference, std::optional<HostColor> color) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    Group group = VL_TRY(find_group_ref(data, reference));
    group.color = color;
    VL_TRY_VOID(service_support::save_change(handle_, std::move(data), vorlinth_storage::changes::update_group, group));
    return group;
}

VaultResult<void> VaultService::delete_group(std::string_view reference) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    const Group group = VL_TRY(find_group_ref(data, reference));
    return service_support::save_change(handle_, std::move(data), vorlinth_storage::changes::delete_group, group.id);
}

VaultResult<Group> VaultService::delete_group_detaching(std::string_view reference) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    const Group removed = VL_TRY(find_group_ref(data, reference));
    // Outside every group a host inherits nothing, so all its flags go off.
    for (Host& host : data.hosts) {
        if (host.group_id != removed.id) {
            continue;
        }
        host.group_id.reset();
        host.inherit_username = host.inherit_port = host.inherit_tags = host.inherit_startup = false;
        host.inherit_sftp_start_path = host.inherit_identity = host.inherit_jump_chain = host.inherit_proxy = false;
        host.inherit_protocol = host.inherit_environment = host.inherit_terminal_theme = false;
    }
    for (Group& group : data.groups) {
        if (group.parent_id == removed.id) {
            group.parent_id.reset();
        }
    }
    std::erase_if(data.groups, [&](const Group& group) { return group.id == removed.id; });
    VL_TRY_VOID(service_support::save(handle_, std::move(data)));
    return removed;
}

VaultResult<Group> VaultService::delete_group_moving_hosts_out(std::string_view reference) const {
    // One load and one save: a failure leaves every host in the group and
    // the group in place, never half of the change.
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    const Group removed = VL_TRY(find_group_ref(data, reference));
    for (Host& host : data.hosts) {
        if (host.group_id != removed.id) {
            continue;
        }
        const HostInheritance own{.username = host.inherit_username,
                                  .port = host.inherit_port,
                                  .tags = host.inherit_tags,
                                  .identity = host.inherit_identity,
                                  .jump_chain = host.inherit_jump_chain,
                                  .proxy = host.inherit_proxy};
        std::vector<std::string> tags = host.tags;
        host = VL_TRY(placed_host(data, host, std::nullopt, std::move(tags), own));
    }
    VL_TRY_VOID(
        service_support::save_change(handle_, std::move(data), vorlinth_storage::changes::delete_group, removed.id));
    return removed;
}

}  // namespace vorlinth_vault_service
