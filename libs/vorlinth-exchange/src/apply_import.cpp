/*
 * Merges the records of an import preview into the stored data. Each of the two import functions
 * takes the lock, loads the data, changes that copy in memory and saves once at the end, so a
 * refusal on the way leaves the stored data as it was. Name collisions are settled before the
 * merging, because groups, identities and tags are then brought in only for the hosts that remain.
 * Ids inside the preview are rewritten to stored ids before the hosts are appended.
 */
#include "vorlinth_exchange/apply_import.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;
namespace {

// The lock, held from before the load until after the save, and the data.
struct LockedData {
    vorlinth_storage::VaultLockGuard lock;
    AppData data;
};

ExchangeResult<LockedData> lock_and_load(const vorlinth_storage::VaultHandle& handle) {
    // The lock has to come first: if another writer saved between this load and a later lock, the
    // save at the end would overwrite that writer's changes.
    auto lock = VL_TRY(vorlinth_storage::acquire_vault_lock(handle));
    AppData data = VL_TRY(vorlinth_storage::load_vault(handle));
    return LockedData{std::move(lock), std::move(data)};
}

ExchangeResult<void> save(const vorlinth_storage::VaultHandle& handle, const AppData& data) {
    VL_TRY_VOID(vorlinth_storage::save_vault(handle, data));
    return {};
}

// Names are lowered so that "Web" and "web" count as one name. The hosts of every vault are
// included, as the vault id is not looked at.
std::unordered_set<std::string> stored_names(const AppData& data) {
    std::unordered_set<std::string> names;
    for (const Host& host : data.hosts)
        names.insert(ascii_lower(host.name));
    return names;
}

// Drops the candidates whose names are stored, or refuses them all.
ExchangeResult<void> resolve_collisions(const AppData& data, std::vector<Host>& candidates, bool skip_existing) {
    const auto names = stored_names(data);
    const auto collides = [&](const Host& host) { return names.contains(ascii_lower(host.name)); };
    if (std::none_of(candidates.begin(), candidates.end(), collides)) return {};
    // A single collision refuses the whole import here, before anything has been merged.
    if (!skip_existing) return std::unexpected(ExchangeError::Kind::ReplaceRequired);
    // The list may end up empty, so callers must not use its first element after this.
    std::erase_if(candidates, collides);
    return {};
}

// Gives every tag the spelling registered in the vault, registering new ones.
void merge_tags(AppData& data, std::vector<Host>& hosts) {
    // With "Prod" registered in the host's vault, an arriving "prod" becomes "Prod". The lookup
    // runs again for each tag, so a tag registered for one host also sets the spelling for the
    // hosts after it.
    for (Host& host : hosts) {
        for (std::string& tag : host.tags) {
            const auto stored = std::find_if(data.tags.begin(), data.tags.end(), [&](const Tag& t) {
                return t.vault_id == host.vault_id && ascii_iequal(t.name, tag);
            });
            if (stored != data.tags.end()) {
                tag = stored->name;
            } else if (auto created = Tag::create(host.vault_id, tag)) {
                // When no tag can be created from the text, the host keeps the text and nothing is
                // registered.
                data.tags.push_back(std::move(*created));
            }
        }
    }
}

// The preview groups that the remaining hosts use, with their ancestors.
std::vector<Group> groups_in_use(const std::vector<Host>& hosts, std::vector<Group> groups) {
    std::unordered_set<Uuid> used;
    for (const Host& host : hosts) {
        if (host.group_id) used.insert(*host.group_id);
    }
    // Repeats until a pass adds nothing, since a parent may stand before its child. For A, B under
    // A and C under B, with only C used, the first pass adds B, the second adds A and the third
    // ends the loop. Each addition is a listed group not yet in the set, so even a parent cycle
    // ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (const Group& group : groups) {
            if (used.contains(group.id) && group.parent_id && !used.contains(*group.parent_id) &&
                std::any_of(groups.begin(), groups.end(), [&](const Group& g) { return g.id == *group.parent_id; })) {
                used.insert(*group.parent_id);
                grew = true;
            }
        }
    }
    // Erasing keeps the order of the rest, which `merge_groups` depends on.
    std::erase_if(groups, [&](const Group& g) { return !used.contains(g.id); });
    return groups;
}

// Merges the preview groups into the stored tree; gives the final id of
// every preview group and counts the ones created.
std::unordered_map<Uuid, Uuid> merge_groups(AppData& data, std::vector<Group> groups, std::size_t& created) {
    // Needs parents ahead of their children: a group whose parent has no entry here yet is placed
    // at the top level.
    std::unordered_map<Uuid, Uuid> final_ids;
    for (Group& group : groups) {
        std::optional<Uuid> parent;
        if (group.parent_id) {
            if (const auto mapped = final_ids.find(*group.parent_id); mapped != final_ids.end())
                parent = mapped->second;
        }
        // Compared with the final parent, not the preview's. If preview group 3 was matched to
        // stored group 7, a child of 3 is looked for under 7. Groups appended earlier in this loop
        // are searched too, so equal siblings within a preview become one.
        const auto twin = std::find_if(data.groups.begin(), data.groups.end(), [&](const Group& stored) {
            return stored.vault_id == group.vault_id && stored.parent_id == parent &&
                   ascii_iequal(stored.name, group.name);
        });
        if (twin != data.groups.end()) {
            final_ids.emplace(group.id, twin->id);
            continue;
        }
        group.parent_id = parent;
        final_ids.emplace(group.id, group.id);
        data.groups.push_back(std::move(group));
        ++created;
    }
    return final_ids;
}

}  // namespace

// Makes sure that the vault the imported hosts point to exists; a vault already stored under this
// id is left alone, whatever its name.
void default_personal_vault(AppData& data, const Uuid& vault_id) {
    if (std::any_of(data.vaults.begin(), data.vaults.end(), [&](const Vault& v) { return v.id == vault_id; })) return;
    auto vault = Vault::create("Personal");
    if (!vault) return;  // a fixed valid name
    // The hosts already carry this id, so it replaces the one the new vault was created with.
    vault->id = vault_id;
    data.vaults.push_back(std::move(*vault));
}

ExchangeResult<HostImportCounts> apply_host_import(const vorlinth_vault_service::VaultService& service,
                                                   ImportPreview preview, bool skip_existing) {
    // The binding keeps the lock alive until the function returns, which is after the save.
    auto [lock, data] = VL_TRY(lock_and_load(service.handle()));
    if (preview.hosts.empty()) return std::unexpected(ExchangeError::Kind::InvalidSelection);
    // Read before the collisions are resolved, since that step may empty the list. The hosts of
    // one preview are taken to share this vault.
    const Uuid vault_id = preview.hosts.front().vault_id;
    VL_TRY_VOID(resolve_collisions(data, preview.hosts, skip_existing));

    HostImportCounts counts;
    // Runs on the remaining hosts, so a group used by skipped hosts alone is not created.
    const auto final_ids =
        merge_groups(data, groups_in_use(preview.hosts, std::move(preview.groups)), counts.groups_created);
    for (Host& host : preview.hosts) {
        if (!host.group_id) continue;
        const auto mapped = final_ids.find(*host.group_id);
        // A group id that the preview's groups do not contain is cleared, which leaves the host
        // without a group.
        host.group_id = mapped == final_ids.end() ? std::nullopt : std::optional(mapped->second);
    }
    merge_tags(data, preview.hosts);
    counts.hosts_added = preview.hosts.size();
    std::move(preview.hosts.begin(), preview.hosts.end(), std::back_inserter(data.hosts));
    default_personal_vault(data, vault_id);
    VL_TRY_VOID(save(service.handle(), data));
    return counts;
}

ExchangeResult<RecordImportCounts> apply_import_records(const vorlinth_vault_service::VaultService& service,
                                                        OpenSshImportPreview preview, bool skip_existing) {
    auto [lock, data] = VL_TRY(lock_and_load(service.handle()));
    if (preview.hosts.empty()) return std::unexpected(ExchangeError::Kind::InvalidSelection);
    const Uuid vault_id = preview.hosts.front().vault_id;

    // Candidates named like a stored host stand for it in jump chains; when
    // several stored hosts share the name, the last one wins.
    std::unordered_map<std::string, Uuid> stored_ids;
    for (const Host& host : data.hosts)
        stored_ids.insert_or_assign(ascii_lower(host.name), host.id);
    // Must be filled before `resolve_collisions` drops these candidates, or their ids would be
    // lost. With "bastion" stored as 7 and a candidate "Bastion" as 3, a jump chain naming 3 is
    // later changed to 7.
    std::unordered_map<Uuid, Uuid> remap;
    for (const Host& host : preview.hosts) {
        if (const auto stored = stored_ids.find(ascii_lower(host.name)); stored != stored_ids.end()) {
            remap.emplace(host.id, stored->second);
        }
    }
    VL_TRY_VOID(resolve_collisions(data, preview.hosts, skip_existing));

    std::unordered_set<Uuid> used_identities;
    for (const Host& host : preview.hosts) {
        if (host.identity_id) used_identities.insert(*host.identity_id);
    }
    // Identities that only dropped hosts referred to would otherwise be stored with no host using
    // them.
    std::erase_if(preview.identities, [&](const Identity& i) { return !used_identities.contains(i.id); });
    for (Host& host : preview.hosts) {
        for (Uuid& jump : host.jump_host_ids) {
            // Ids without an entry belong to no dropped candidate and stay as they are.
            if (const auto stored = remap.find(jump); stored != remap.end()) jump = stored->second;
        }
    }
    merge_tags(data, preview.hosts);
    const RecordImportCounts counts{preview.hosts.size(), preview.identities.size()};
    std::move(preview.identities.begin(), preview.identities.end(), std::back_inserter(data.identities));
    std::move(preview.hosts.begin(), preview.hosts.end(), std::back_inserter(data.hosts));
    default_personal_vault(data, vault_id);
    VL_TRY_VOID(save(service.handle(), data));
    return counts;
}

}  // namespace vorlinth_exchange
