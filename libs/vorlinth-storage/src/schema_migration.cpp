/*
 * Turns the bytes of a stored vault into data of the current schema, or an error. Reading comes
 * first, then the version check, the repairs older schemas need, validation, and last the tidying
 * of the recent hosts. The repairs run before validation, so validation judges the repaired data.
 * The result also says whether it differs from what was stored.
 */
#include "vorlinth_storage/schema_migration.hpp"

#include <algorithm>

#include "vault_json.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_domain/whole_data_validation.hpp"

namespace vorlinth_storage {
namespace {

using vorlinth_domain::AppData;
using vorlinth_domain::RecentHost;
using vorlinth_domain::Uuid;

// Schemas before 8 could leave an identity outside every vault.
constexpr std::uint32_t kSchemaWithIdentityVaults = 8;
// Schemas before 11 had no tag registry; tags lived only on groups and hosts.
constexpr std::uint32_t kSchemaWithTagRegistry = 11;

// An identity with a nil vault id counts as outside every vault. With no vault to take them, such
// identities stay as they are.
void move_orphan_identities_to_first_vault(AppData& data) {
    if (data.vaults.empty()) return;
    const Uuid first = data.vaults.front().id;
    for (auto& identity : data.identities) {
        if (identity.vault_id.is_nil()) identity.vault_id = first;
    }
}

// Names match within one vault, ignoring outer whitespace and ASCII case, and the first one met is
// registered. With "prod" known, " PROD " in the same vault adds nothing, while in another vault
// it gets its own entry.
StorageResult<void> add_tags(std::vector<vorlinth_domain::Tag>& registry, const Uuid& vault_id,
                             const std::vector<std::string>& names) {
    for (const auto& name : names) {
        const std::string_view trimmed = vorlinth_domain::trim_ws(name);
        const bool known = std::any_of(registry.begin(), registry.end(), [&](const vorlinth_domain::Tag& tag) {
            return tag.vault_id == vault_id && vorlinth_domain::ascii_iequal(tag.name, trimmed);
        });
        if (known) continue;
        auto checked = vorlinth_domain::validate_tag_name(name);
        if (!checked) return std::unexpected(StorageError(checked.error()));
        registry.push_back(vorlinth_domain::Tag{Uuid::new_v4(), vault_id, std::move(*checked)});
    }
    return {};
}

// Built in a local list, so a refused name leaves data.tags untouched. Groups come before hosts,
// so a group's spelling wins over a host's.
StorageResult<void> rebuild_tag_registry(AppData& data) {
    std::vector<vorlinth_domain::Tag> registry;
    for (const auto& group : data.groups) {
        if (auto added = add_tags(registry, group.vault_id, group.tags); !added) return added;
    }
    for (const auto& host : data.hosts) {
        if (auto added = add_tags(registry, host.vault_id, host.tags); !added) return added;
    }
    data.tags = std::move(registry);
    return {};
}

bool same_recent(const RecentHost& a, const RecentHost& b) {
    return a.host_id == b.host_id && a.last_connected_at_ms == b.last_connected_at_ms && a.protocol == b.protocol;
}

// Newest first, one entry per existing host, at most 20. Returns whether the
// list changed.
bool tidy_recent_hosts(AppData& data) {
    if (data.recent_hosts.empty()) return false;
    const std::vector<RecentHost> as_read = data.recent_hosts;
    std::vector<RecentHost> sorted = data.recent_hosts;
    // Stable, so entries with equal times keep their stored order and the earlier one survives the
    // duplicate check below.
    std::stable_sort(sorted.begin(), sorted.end(), [](const RecentHost& a, const RecentHost& b) {
        return a.last_connected_at_ms > b.last_connected_at_ms;
    });
    const auto host_ids = collect_host_ids(data.hosts);
    std::unordered_set<Uuid> seen;
    std::vector<RecentHost> kept;
    for (auto& entry : sorted) {
        // Counts only kept entries, so dropped ones use up no place.
        if (kept.size() == kMaxRecentHosts) break;
        if (entry.host_id.is_nil() || !host_ids.contains(entry.host_id)) continue;
        if (!seen.insert(entry.host_id).second) continue;
        kept.push_back(std::move(entry));
    }
    data.recent_hosts = std::move(kept);
    // Order counts too: a list that was merely sorted is reported as changed.
    return !std::equal(as_read.begin(), as_read.end(), data.recent_hosts.begin(), data.recent_hosts.end(), same_recent);
}

}  // namespace

std::unordered_set<Uuid> collect_host_ids(const std::vector<vorlinth_domain::Host>& hosts) {
    std::unordered_set<Uuid> ids;
    ids.reserve(hosts.size());
    for (const auto& host : hosts)
        ids.insert(host.id);
    return ids;
}

StorageResult<MigratedVault> parse_and_migrate_vault(std::string_view bytes) {
    auto parsed = detail::read_app_data(bytes);
    if (!parsed) return std::unexpected(StorageError(std::move(parsed.error())));
    AppData data = std::move(*parsed);
    const std::uint32_t version = data.schema_version;
    // Version 0 is refused just like one newer than this build supports.
    if (version < 1 || version > kSupportedSchemaVersion) {
        return std::unexpected(StorageError::unsupported_schema(version, kSupportedSchemaVersion));
    }
    // Each step has its own bound: a version 9 file skips this one but still gets its tag registry
    // rebuilt below.
    if (version < kSchemaWithIdentityVaults) move_orphan_identities_to_first_vault(data);
    if (version < kSchemaWithTagRegistry) {
        if (auto rebuilt = rebuild_tag_registry(data); !rebuilt) return std::unexpected(rebuilt.error());
    }
    if (auto checked = vorlinth_domain::validate_loaded_data(data, version); !checked) {
        return std::unexpected(StorageError(checked.error()));
    }
    const bool recent_changed = tidy_recent_hosts(data);
    // An older file counts as changed even if no repair altered anything, since its version number
    // is raised below.
    const bool changed = version != kSupportedSchemaVersion || recent_changed;
    data.schema_version = kSupportedSchemaVersion;
    return MigratedVault{std::move(data), changed};
}

}  // namespace vorlinth_storage
