/*
 * Applies the change list that merge_cloud_inventory proposes to the vault's records.
 * apply_cloud_changes first checks the vault, then settles which group new hosts join, then walks
 * the changes in order. New hosts are built from their CloudInstance, tagged and appended; the
 * other kinds look up an existing host by id and edit it in place. What gets written to a host's
 * cloud_origin is what the next merge compares against, so name, address and missing flag must
 * stay in step with it. The summary counts what was really done, not what was asked for.
 */
#include <algorithm>

#include "text_cut.hpp"
#include "vorlinth_cloud/sync/inventory_merge.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_cloud {

namespace vd = vorlinth_domain;

// Whatever is not Invalid reads as a missing vault, so a further alternative needs a branch of its
// own here.
std::string CloudApplyError::message() const {
    if (const auto* invalid = std::get_if<Invalid>(&value_)) return "invalid value: " + invalid->error.message();
    return "vault not found";
}

namespace {

// Scans by id and returns a pointer into the vector itself, which holds only until the vector
// grows. apply_cloud_changes therefore looks the host up again for each change, since a NewHost
// between two edits may move all hosts. Null means that no host has the id, and the callers then
// skip the change.
vd::Host* inventory_apply_find_host(std::vector<vd::Host>& hosts, const vd::Uuid& id) {
    for (vd::Host& host : hosts) {
        if (host.id == id) return &host;
    }
    return nullptr;
}

// Walks the text one UTF-8 step at a time. Ill-formed bytes are stepped over and do not count as
// control characters.
bool inventory_apply_has_control(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const vd::Utf8Step step = vd::next_utf8(text, pos);
        if (step.valid && vd::is_control(step.scalar)) return true;
        pos += step.length;
    }
    return false;
}

// The instance's tags whose keys the connection copies, as "key:value" cut
// to 40 characters, at most 32 per host; vault tags are reused by exact name.
std::expected<void, CloudApplyError> inventory_apply_tags(vd::Host& host, const CloudInstance& instance,
                                                          const Connection& connection, std::vector<vd::Tag>& tags,
                                                          const vd::Uuid& vault_id) {
    for (const auto& [key, value] : instance.tags) {
        // Once the cap is reached the remaining tags are dropped without an error, so the order of
        // instance.tags decides which ones stay.
        if (host.tags.size() >= kMaxCloudHostTags) break;
        if (std::ranges::find(connection.tag_keys, key) == connection.tag_keys.end()) continue;
        // The limit covers key, colon and value together: with 40 characters, the key "Name"
        // leaves 35 for the value.
        const std::string cut = detail::first_chars(key + ":" + value, kMaxCloudTagNameChars);
        // Trimmed after the cut, because the cut itself can leave a blank at the end.
        const std::string name(vd::trim_ws(cut));
        if (name.empty() || inventory_apply_has_control(name)) continue;
        // Two long tags that differ only beyond the cut give the same name, which the host carries
        // once.
        if (std::ranges::find(host.tags, name) != host.tags.end()) continue;
        // The same name in another vault does not count; each vault has its own tag record.
        const bool registered = std::ranges::any_of(
            tags, [&](const vd::Tag& tag) { return tag.vault_id == vault_id && tag.name == name; });
        if (!registered) {
            auto made = vd::Tag::create(vault_id, name);
            if (!made) return std::unexpected(CloudApplyError(CloudApplyError::Invalid{std::move(made.error())}));
            tags.push_back(std::move(*made));
        }
        // The host refers to its tag by name, not by the id of the record made above.
        host.tags.push_back(name);
    }
    return {};
}

}  // namespace

std::expected<CloudApplySummary, CloudApplyError> apply_cloud_changes(CloudApplyRecords records,
                                                                      Connection& connection,
                                                                      const vd::Uuid& vault_id,
                                                                      const std::vector<CloudChange>& changes) {
    // Checked before anything is changed, so an unknown vault id leaves connection and records as
    // they were.
    if (std::ranges::none_of(records.vaults, [&](const vd::Vault& vault) { return vault.id == vault_id; })) {
        return std::unexpected(CloudApplyError(CloudApplyError::VaultNotFound{}));
    }

    // An existing group of the connection's, in any vault; else a new one in
    // the target vault, but only when a host will actually be made.
    std::optional<vd::Uuid> group_id;
    // A remembered id whose group is gone fails the lookup and falls through to the creation of a
    // new group.
    if (connection.group_id &&
        std::ranges::any_of(records.groups, [&](const vd::Group& group) { return group.id == *connection.group_id; })) {
        group_id = connection.group_id;
    } else if (std::ranges::any_of(changes, [](const CloudChange& change) {
                   // counts_for_apply asks for a selected change with an address, the same test by
                   // which the NewHost branch below skips. The two must agree, or a group could be
                   // made that no host joins.
                   return change.get_if<CloudChange::NewHost>() && change.counts_for_apply();
               })) {
        std::string name(provider_display_name(connection.provider));
        name += " · ";
        name += connection.name;
        auto group = vd::Group::create(vault_id, std::move(name));
        if (!group) return std::unexpected(CloudApplyError(CloudApplyError::Invalid{std::move(group.error())}));
        group_id = group->id;
        // Remembered on the connection so that the next apply takes the first branch and reuses
        // the group. The id is read before the group is moved into the records.
        connection.group_id = group->id;
        records.groups.push_back(std::move(*group));
    }

    CloudApplySummary summary;
    // Only NewHost, Rename and Address ask for change.selected. The merge issues NameKept,
    // Vanished and Reappeared unselected, and they take effect all the same.
    for (const CloudChange& change : changes) {
        if (const auto* add = change.get_if<CloudChange::NewHost>()) {
            if (!change.selected || add->address.empty()) continue;
            auto host = vd::Host::create(vault_id, add->host_name, add->address, connection.port, connection.username);
            if (!host) return std::unexpected(CloudApplyError(CloudApplyError::Invalid{std::move(host.error())}));
            host->group_id = group_id;
            host->appearance.icon = vd::HostIcon::Cloud;
            host->cloud_origin = cloud_origin_for(add->instance, connection.provider, connection.id, connection.address);
            // Tags are settled before the host is appended, so a host whose tag is refused never
            // enters the records.
            if (auto tagged = inventory_apply_tags(*host, add->instance, connection, records.tags, vault_id); !tagged) {
                return std::unexpected(tagged.error());
            }
            records.hosts.push_back(std::move(*host));
            ++summary.added;
        } else if (const auto* rename = change.get_if<CloudChange::Rename>()) {
            if (!change.selected) continue;
            vd::Host* host = inventory_apply_find_host(records.hosts, rename->host_id);
            if (!host) continue;
            host->name = rename->new_name;
            // The remembered name is the provider's plain one, while host->name may carry a
            // suffix: name "web (1234)" goes with synced_name "web".
            if (host->cloud_origin) host->cloud_origin->synced_name = rename->new_synced_name;
            ++summary.renamed;
        } else if (const auto* moved = change.get_if<CloudChange::Address>()) {
            if (!change.selected) continue;
            vd::Host* host = inventory_apply_find_host(records.hosts, moved->host_id);
            if (!host) continue;
            host->address = moved->new_address;
            if (host->cloud_origin) host->cloud_origin->synced_address = moved->new_address;
            ++summary.readdressed;
        } else if (const auto* kept = change.get_if<CloudChange::NameKept>()) {
            vd::Host* host = inventory_apply_find_host(records.hosts, kept->host_id);
            // Without this the merge would find the same difference at every sync. The host's own
            // name is untouched, and the summary does not count it.
            if (host && host->cloud_origin) host->cloud_origin->synced_name = kept->new_synced_name;
        } else if (const auto* gone = change.get_if<CloudChange::Vanished>()) {
            vd::Host* host = inventory_apply_find_host(records.hosts, gone->host_id);
            if (host && host->cloud_origin) {
                // The host stays in the records; only the flag is set, which also keeps the merge
                // from reporting it again.
                host->cloud_origin->missing = true;
                ++summary.vanished;
            }
        } else if (const auto* back = change.get_if<CloudChange::Reappeared>()) {
            vd::Host* host = inventory_apply_find_host(records.hosts, back->host_id);
            if (host && host->cloud_origin) {
                host->cloud_origin->missing = false;
                ++summary.reappeared;
            }
        }
    }
    return summary;
}

}  // namespace vorlinth_cloud
