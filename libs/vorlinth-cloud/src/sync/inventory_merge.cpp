/*
 * Compares the hosts with the instances a scan returned and lists the differences as CloudChange
 * values, without altering a host. Each instance is turned into the CloudOrigin it would be stored
 * with, then matched to a host by provider, account, region and instance id. Unmatched instances
 * become NewHost proposals; matched ones may give Reappeared, Rename or NameKept, and Address. A
 * second pass over the hosts finds those that the scan should have listed but did not.
 * apply_cloud_changes reuses cloud_origin_for, so what is stored is derived the same way as what
 * is compared.
 */
#include "vorlinth_cloud/sync/inventory_merge.hpp"

#include <array>

#include "text_cut.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_cloud {

namespace vd = vorlinth_domain;

// True for the three kinds that apply_cloud_changes skips when unselected; the other kinds are
// bookkeeping and ignore the selection.
bool CloudChange::has_choice() const {
    return std::holds_alternative<NewHost>(value) || std::holds_alternative<Rename>(value) ||
           std::holds_alternative<Address>(value);
}

// A NewHost without an address does not count even when selected, because apply_cloud_changes
// makes no host from it.
bool CloudChange::counts_for_apply() const {
    if (!selected) return false;
    if (const auto* added = get_if<NewHost>()) return !added->address.empty();
    return std::holds_alternative<Rename>(value) || std::holds_alternative<Address>(value);
}

// A missing name and one of nothing but white space both fall back to the instance id.
std::string cloud_synced_name(const CloudInstance& instance) {
    if (instance.name) {
        const std::string_view trimmed = vd::trim_ws(*instance.name);
        if (!trimmed.empty()) return std::string(trimmed);
    }
    return instance.instance_id;
}

std::string cloud_instance_address(const CloudInstance& instance, AddressPreference preference) {
    const std::array<const std::string*, 3> order =
        preference == AddressPreference::PublicFirst
            ? std::array<const std::string*, 3>{&instance.public_dns, &instance.public_ip, &instance.private_ip}
            : std::array<const std::string*, 3>{&instance.private_ip, &instance.public_dns, &instance.public_ip};
    for (const std::string* field : order) {
        if (!field->empty()) return *field;
    }
    return {};
}

// Provider, account, region and instance_id are the identity the merge matches on. synced_name and
// synced_address record what the provider last said, apart from what the host itself shows.
vd::CloudOrigin cloud_origin_for(const CloudInstance& instance, CloudProvider provider, const vd::Uuid& connection_id,
                                 AddressPreference preference) {
    return vd::CloudOrigin{
        .provider = std::string(provider_json_text(provider)),
        .connection_id = connection_id,
        .account = instance.account,
        .region = instance.region,
        .instance_id = instance.instance_id,
        .synced_name = cloud_synced_name(instance),
        .synced_address = cloud_instance_address(instance, preference),
        .missing = false,
    };
}

// Turns "web" and "i-0abc1234" into "web (1234)": ten characters, so six are skipped. An id of
// four characters or fewer is used whole. The merge rebuilds this text to recognise names it gave
// earlier, so a changed format would make those hosts look renamed by the user.
std::string suffixed_host_name(std::string_view name, std::string_view instance_id) {
    // The last four scalar values, so an id is never cut inside a character.
    const std::size_t chars = vd::char_count(instance_id);
    std::size_t skip = chars > 4 ? chars - 4 : 0;
    std::size_t pos = 0;
    while (skip > 0 && pos < instance_id.size()) {
        pos += vd::next_utf8(instance_id, pos).length;
        --skip;
    }
    std::string out(name);
    out += " (";
    out += instance_id.substr(pos);
    out += ")";
    return out;
}

// The names in taken must already be lowered with unicode_lower, as here "Web" and "web" count as
// the same name.
std::string unique_host_name(std::string_view name, std::string_view instance_id,
                             const std::unordered_set<std::string>& taken) {
    if (taken.contains(vd::unicode_lower(name))) return suffixed_host_name(name, instance_id);
    return std::string(name);
}

std::vector<CloudChange> merge_cloud_inventory(const std::vector<vd::Host>& hosts, const Connection& connection,
                                               const std::vector<CloudInstance>& instances,
                                               const std::vector<std::string>& scanned_regions) {
    std::unordered_set<std::string> taken;
    for (const vd::Host& host : hosts) taken.insert(vd::unicode_lower(host.name));
    std::unordered_set<std::string> matched;
    std::vector<CloudChange> changes;

    for (const CloudInstance& instance : instances) {
        // Serves only for comparison here; synced and address below refer into it and live as long
        // as this iteration.
        const vd::CloudOrigin origin =
            cloud_origin_for(instance, connection.provider, connection.id, connection.address);
        const std::string& synced = origin.synced_name;
        const std::string& address = origin.synced_address;

        // Any connection that lists the same server finds its host; the
        // connection id is not part of the match.
        const vd::Host* found = nullptr;
        for (const vd::Host& host : hosts) {
            const auto& have = host.cloud_origin;
            if (have && have->provider == origin.provider && have->account == origin.account &&
                have->region == origin.region && have->instance_id == origin.instance_id) {
                found = &host;
                break;
            }
        }

        if (!found) {
            // Stopped instances and those without an address are still listed, but start out
            // unselected.
            const bool running = instance.state == "running" && !address.empty();
            changes.push_back(CloudChange{
                .value = CloudChange::NewHost{instance, unique_host_name(synced, instance.instance_id, taken), address},
                .selected = running});
            continue;
        }

        // Recorded even when nothing differs, since the second pass takes an unmatched host for a
        // vanished one.
        matched.insert(found->id.hyphenated());
        const vd::CloudOrigin& have = *found->cloud_origin;
        if (have.missing) changes.push_back(CloudChange{.value = CloudChange::Reappeared{found->id}, .selected = false});
        // Compared with the remembered name, not with host.name, so a name the user chose gives no
        // change by itself.
        if (synced != have.synced_name) {
            // The host still carries the provider's name (perhaps with the
            // suffix an import gave it): the provider's rename is followed.
            // Otherwise the user chose the name, and only the memory moves.
            const bool carries_provider_name = found->name == have.synced_name ||
                                               found->name == suffixed_host_name(have.synced_name, have.instance_id);
            // With a remembered "web" and an id ending in 1234, hosts named "web" or "web (1234)"
            // follow the rename; one named "my box" gets NameKept.
            if (carries_provider_name) {
                changes.push_back(CloudChange{
                    .value = CloudChange::Rename{found->id, found->name,
                                                 unique_host_name(synced, instance.instance_id, taken), synced},
                    .selected = true});
            } else {
                changes.push_back(CloudChange{.value = CloudChange::NameKept{found->id, synced}, .selected = false});
            }
        }
        // Against the host's address, so an address the user edited is
        // proposed back at every sync.
        if (!address.empty() && address != found->address) {
            // An instance that reports no address never gets here, so the host keeps the one it
            // has.
            changes.push_back(
                CloudChange{.value = CloudChange::Address{found->id, found->address, address}, .selected = true});
        }
    }

    // With no region scanned, absence proves nothing, so no host may be reported as vanished.
    if (scanned_regions.empty()) return changes;
    const std::string provider_text(provider_json_text(connection.provider));
    bool every_region = false;
    // A region of "*" stands for a scan of all regions.
    for (const std::string& region : scanned_regions) every_region = every_region || region == "*";
    for (const vd::Host& host : hosts) {
        const auto& have = host.cloud_origin;
        // Stricter than the match above: a host is given up only by the connection that its origin
        // names. One already marked missing is not reported twice.
        if (!have || have->provider != provider_text || have->connection_id != connection.id || have->missing) continue;
        if (matched.contains(host.id.hyphenated())) continue;
        bool scanned = every_region;
        // After a scan of eu-west-1 alone, an unmatched host in us-east-1 stays as it is.
        for (const std::string& region : scanned_regions) scanned = scanned || region == have->region;
        if (scanned) changes.push_back(CloudChange{.value = CloudChange::Vanished{host.id}, .selected = false});
    }
    return changes;
}

}  // namespace vorlinth_cloud
