/*
 * Applies inserts, updates and deletes to a vault's records. The functions in `changes` work on an
 * AppData already in memory and neither lock nor save, so several of them can be applied to one
 * data set. The functions of the same names that take a VaultHandle pass the matching `changes`
 * function to `transact`, which takes the lock, loads the data and saves the result. Updates and
 * deletes report not_found for an unknown id. Deleting a group or an identity is refused while
 * something refers to it, whereas deleting a host also removes what refers to it.
 */
#include "vorlinth_storage/entity_writers.hpp"

#include <algorithm>
#include <string_view>

#include "vorlinth_storage/entity_changes.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_storage {
namespace {

using vorlinth_domain::AppData;
using vorlinth_domain::Uuid;

// Load, change and save under the lock, so that a change always applies to
// the latest saved data and never overwrites another program's.
template <class Change, class Argument>
StorageResult<void> transact(const VaultHandle& handle, Change change, Argument&& argument) {
    // The guard lives until the function returns, so the load and the save happen under one lock.
    // It is declared before `data` and is therefore destroyed after it.
    auto guard = acquire_vault_lock(handle);
    if (!guard) return std::unexpected(guard.error());
    auto data = load_vault_borrowed(handle);
    if (!data) return std::unexpected(data.error());
    // A record passed by value reaches `change` as an rvalue and is spent by the first call, so
    // the lambda must not be run twice for one save. An id arrives as a const reference and is not
    // copied.
    return std::move(*data).save_with(
        [&](AppData& borrowed) { return change(borrowed, std::forward<Argument>(argument)); });
}

// `list` is a pointer to a member of AppData, which lets one template serve every record list:
// with `&AppData::tags`, `data.*list` is `data.tags`. The new record goes last and the order of
// the others stays.
template <class Record>
StorageResult<void> append(AppData& data, std::vector<Record> AppData::*list, Record record) {
    (data.*list).push_back(std::move(record));
    return {};
}

// The new record carries the id to look for, so an update cannot change an id. The record is
// assigned into the old one's slot, and every place in the list stays as it was, which an index of
// places relies on.
template <class Record>
StorageResult<void> replace_first(AppData& data, std::vector<Record> AppData::*list, Record record,
                                  std::string_view entity) {
    auto& records = data.*list;
    auto found = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.id == record.id; });
    // `entity` only names the kind of record in the error. Nothing has been changed when this is
    // returned.
    if (found == records.end()) return std::unexpected(StorageError::not_found(entity));
    *found = std::move(record);
    return {};
}

// Removes every record with the id; false when there was none.
template <class Record>
bool remove_all(std::vector<Record>& records, const Uuid& id) {
    return std::erase_if(records, [&](const Record& r) { return r.id == id; }) > 0;
}

// For deletes that need no look at other lists. Records that others refer to have their own
// functions below.
template <class Record>
StorageResult<void> remove_by_id(AppData& data, std::vector<Record> AppData::*list, const Uuid& id,
                                 std::string_view entity) {
    if (!remove_all(data.*list, id)) return std::unexpected(StorageError::not_found(entity));
    return {};
}

// A host can name an identity in two ways: in its own `identity_id`, or inside its authentication
// when that holds a StoredIdentity. Both must be checked, or an identity could be deleted while a
// host still logs in with it.
bool uses_identity(const vorlinth_domain::Host& host, const Uuid& identity_id) {
    if (host.identity_id == identity_id) return true;
    // `get_if` gives null when the authentication is of another kind, hence the null test before
    // the id is read.
    const auto* stored = host.authentication.get_if<vorlinth_domain::HostAuthentication::StoredIdentity>();
    return stored != nullptr && stored->identity_id == identity_id;
}

}  // namespace

namespace changes {

// `transact` takes the address of these functions, so each name in `changes` needs to stay without
// overloads: with two, `&changes::insert_vault` would be ambiguous for a deduced template
// parameter.
StorageResult<void> insert_vault(AppData& data, vorlinth_domain::Vault vault) {
    return append(data, &AppData::vaults, std::move(vault));
}
StorageResult<void> insert_group(AppData& data, vorlinth_domain::Group group) {
    return append(data, &AppData::groups, std::move(group));
}
StorageResult<void> insert_tag(AppData& data, vorlinth_domain::Tag tag) {
    return append(data, &AppData::tags, std::move(tag));
}
StorageResult<void> insert_host(AppData& data, vorlinth_domain::Host host) {
    return append(data, &AppData::hosts, std::move(host));
}
StorageResult<void> insert_identity(AppData& data, vorlinth_domain::Identity identity) {
    return append(data, &AppData::identities, std::move(identity));
}
StorageResult<void> insert_forward_rule(AppData& data, vorlinth_domain::ForwardRule rule) {
    return append(data, &AppData::forwards, std::move(rule));
}
StorageResult<void> insert_snippet(AppData& data, vorlinth_domain::Snippet snippet) {
    return append(data, &AppData::snippets, std::move(snippet));
}

StorageResult<void> update_group(AppData& data, vorlinth_domain::Group group) {
    return replace_first(data, &AppData::groups, std::move(group), "group");
}
StorageResult<void> update_host(AppData& data, vorlinth_domain::Host host) {
    return replace_first(data, &AppData::hosts, std::move(host), "host");
}
// `place` is a hint that spares the search. It is used only if it lies within the list and the
// host there has the right id: place 7 in a list of 5, or a place now taken by another host, falls
// back to the search by id.
StorageResult<void> update_host_at(AppData& data, std::size_t place, vorlinth_domain::Host host) {
    // Ids are unique in a loaded data set: the one standing there is the
    // first with its id.
    if (place < data.hosts.size() && data.hosts[place].id == host.id) {
        data.hosts[place] = std::move(host);
        return {};
    }
    // `host` is still whole here, since the branch that moves from it has returned.
    return update_host(data, std::move(host));
}
StorageResult<void> update_identity(AppData& data, vorlinth_domain::Identity identity) {
    return replace_first(data, &AppData::identities, std::move(identity), "identity");
}
StorageResult<void> update_forward_rule(AppData& data, vorlinth_domain::ForwardRule rule) {
    return replace_first(data, &AppData::forwards, std::move(rule), "forward");
}
StorageResult<void> update_snippet(AppData& data, vorlinth_domain::Snippet snippet) {
    return replace_first(data, &AppData::snippets, std::move(snippet), "snippet");
}

// Refuses while a host is in the group or another group has it as its parent, so that no reference
// is left dangling. The use checks come before the lookup: an id that no group has, but that a
// host still names, gives in_use and not not_found.
StorageResult<void> delete_group(AppData& data, const Uuid& group_id) {
    const bool host_uses = std::any_of(data.hosts.begin(), data.hosts.end(),
                                       [&](const vorlinth_domain::Host& h) { return h.group_id == group_id; });
    const bool child_uses = std::any_of(data.groups.begin(), data.groups.end(),
                                        [&](const vorlinth_domain::Group& g) { return g.parent_id == group_id; });
    if (host_uses || child_uses) return std::unexpected(StorageError::in_use("group"));
    if (!remove_all(data.groups, group_id)) return std::unexpected(StorageError::not_found("group"));
    return {};
}

// The host is removed first, so an unknown id returns before any other list is touched. After
// that, everything that names the host must be cleaned up here; a new kind of record that holds a
// host id needs its own step.
StorageResult<void> delete_host(AppData& data, const Uuid& host_id) {
    if (!remove_all(data.hosts, host_id)) return std::unexpected(StorageError::not_found("host"));
    std::erase_if(data.forwards, [&](const vorlinth_domain::ForwardRule& r) { return r.host_id == host_id; });
    std::erase_if(data.recent_hosts, [&](const vorlinth_domain::RecentHost& r) { return r.host_id == host_id; });
    // Only the deleted id leaves the jump list and the rest keep their order: A, B, C without B
    // becomes A, C.
    for (auto& host : data.hosts)
        std::erase(host.jump_host_ids, host_id);
    for (auto& group : data.groups) {
        // A group may have no jump list at all, which is kept distinct from an empty one: a list
        // holding just this host becomes empty, not absent.
        if (group.jump_host_ids) std::erase(*group.jump_host_ids, host_id);
    }
    return {};
}

// Groups are asked directly, hosts through `uses_identity`, because a host has two places for the
// reference. As with groups, the caller must first detach the users; nothing is changed on
// refusal.
StorageResult<void> delete_identity(AppData& data, const Uuid& identity_id) {
    const bool group_uses = std::any_of(data.groups.begin(), data.groups.end(),
                                        [&](const vorlinth_domain::Group& g) { return g.identity_id == identity_id; });
    const bool host_uses = std::any_of(data.hosts.begin(), data.hosts.end(),
                                       [&](const vorlinth_domain::Host& h) { return uses_identity(h, identity_id); });
    if (group_uses || host_uses) return std::unexpected(StorageError::in_use("identity"));
    if (!remove_all(data.identities, identity_id)) return std::unexpected(StorageError::not_found("identity"));
    return {};
}

StorageResult<void> delete_forward_rule(AppData& data, const Uuid& rule_id) {
    return remove_by_id(data, &AppData::forwards, rule_id, "forward");
}

StorageResult<void> delete_snippet(AppData& data, const Uuid& snippet_id) {
    return remove_by_id(data, &AppData::snippets, snippet_id, "snippet");
}

}  // namespace changes

StorageResult<void> insert_vault(const VaultHandle& handle, vorlinth_domain::Vault vault) {
    return transact(handle, &changes::insert_vault, std::move(vault));
}
StorageResult<void> insert_group(const VaultHandle& handle, vorlinth_domain::Group group) {
    return transact(handle, &changes::insert_group, std::move(group));
}
StorageResult<void> insert_tag(const VaultHandle& handle, vorlinth_domain::Tag tag) {
    return transact(handle, &changes::insert_tag, std::move(tag));
}
StorageResult<void> insert_host(const VaultHandle& handle, vorlinth_domain::Host host) {
    return transact(handle, &changes::insert_host, std::move(host));
}
StorageResult<void> insert_identity(const VaultHandle& handle, vorlinth_domain::Identity identity) {
    return transact(handle, &changes::insert_identity, std::move(identity));
}
StorageResult<void> insert_forward_rule(const VaultHandle& handle, vorlinth_domain::ForwardRule rule) {
    return transact(handle, &changes::insert_forward_rule, std::move(rule));
}
StorageResult<void> insert_snippet(const VaultHandle& handle, vorlinth_domain::Snippet snippet) {
    return transact(handle, &changes::insert_snippet, std::move(snippet));
}

StorageResult<void> update_group(const VaultHandle& handle, vorlinth_domain::Group group) {
    return transact(handle, &changes::update_group, std::move(group));
}
StorageResult<void> update_host(const VaultHandle& handle, vorlinth_domain::Host host) {
    return transact(handle, &changes::update_host, std::move(host));
}
StorageResult<void> update_identity(const VaultHandle& handle, vorlinth_domain::Identity identity) {
    return transact(handle, &changes::update_identity, std::move(identity));
}
StorageResult<void> update_forward_rule(const VaultHandle& handle, vorlinth_domain::ForwardRule rule) {
    return transact(handle, &changes::update_forward_rule, std::move(rule));
}
StorageResult<void> update_snippet(const VaultHandle& handle, vorlinth_domain::Snippet snippet) {
    return transact(handle, &changes::update_snippet, std::move(snippet));
}

StorageResult<void> delete_group(const VaultHandle& handle, const Uuid& group_id) {
    return transact(handle, &changes::delete_group, group_id);
}
StorageResult<void> delete_host(const VaultHandle& handle, const Uuid& host_id) {
    return transact(handle, &changes::delete_host, host_id);
}
StorageResult<void> delete_identity(const VaultHandle& handle, const Uuid& identity_id) {
    return transact(handle, &changes::delete_identity, identity_id);
}
StorageResult<void> delete_forward_rule(const VaultHandle& handle, const Uuid& rule_id) {
    return transact(handle, &changes::delete_forward_rule, rule_id);
}
StorageResult<void> delete_snippet(const VaultHandle& handle, const Uuid& snippet_id) {
    return transact(handle, &changes::delete_snippet, snippet_id);
}

}  // namespace vorlinth_storage
