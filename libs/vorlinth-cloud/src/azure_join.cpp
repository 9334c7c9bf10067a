/*
 * Merges the separate Azure listings into one inventory, with no network access of its own. Power
 * states, public addresses and network interfaces are first indexed by lowered resource id; then
 * each machine in the wanted regions picks up its state and addresses by that key. A machine
 * without a match is still listed, just without those details.
 */
#include <algorithm>
#include <unordered_map>

#include "vorlinth_cloud/azure.hpp"

namespace vorlinth_cloud {

namespace {

// The addresses chosen so far for one machine; an empty string means none found yet.
struct AzureAddressEntry {
    std::string private_ip;
    std::string public_ip;
    std::string dns;
};

// Only case is ignored: "EastUS" matches "eastus", "East US" does not. Comparing the sizes first
// saves building two lowered copies.
bool azure_same_region(std::string_view a, std::string_view b) {
    return a.size() == b.size() && azure_id_key(a) == azure_id_key(b);
}

// Primary first, listing order kept within both groups.
template <class Item>
std::vector<const Item*> azure_primary_first(const std::vector<Item>& items) {
    // Pointers into items, so the vector must stay alive and unchanged while the result is used.
    std::vector<const Item*> order;
    order.reserve(items.size());
    for (const auto& item : items)
        order.push_back(&item);
    std::stable_partition(order.begin(), order.end(), [](const Item* item) { return item->primary; });
    return order;
}

}  // namespace

// The first "PowerState/" code decides: "PowerState/deallocated" gives "stopped",
// "PowerState/starting" gives "starting". Without such a code the result is empty.
std::string azure_power_state(const std::vector<std::string>& status_codes) {
    constexpr std::string_view prefix = "PowerState/";
    for (const auto& code : status_codes) {
        if (!code.starts_with(prefix)) continue;
        const std::string_view rest = std::string_view(code).substr(prefix.size());
        if (rest == "running") return "running";
        if (rest == "stopped" || rest == "deallocated") return "stopped";
        return std::string(rest);
    }
    return {};
}

// Azure resource ids ignore case, and listings may spell the same id differently, so both sides of
// a lookup must go through this function.
std::string azure_id_key(std::string_view id) {
    std::string key(id);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

std::expected<CloudInventory, CloudError> join_azure_listings(std::string_view subscription,
                                                              const std::vector<std::string>& regions,
                                                              const std::vector<AzureVm>& models,
                                                              const std::vector<AzureVm>& power_states,
                                                              const std::vector<AzureNic>& nics,
                                                              const std::vector<AzurePublicIp>& public_ips) {
    std::unordered_map<std::string, std::string> power;
    for (const auto& vm : power_states)
        power[azure_id_key(vm.id)] = azure_power_state(vm.status_codes);
    std::unordered_map<std::string, const AzurePublicIp*> ips;
    for (const auto& ip : public_ips)
        ips[azure_id_key(ip.id)] = &ip;

    std::unordered_map<std::string, AzureAddressEntry> addresses;
    for (const AzureNic* nic : azure_primary_first(nics)) {
        if (!nic->vm_id) continue;
        AzureAddressEntry& entry = addresses[azure_id_key(*nic->vm_id)];
        for (const AzureIpConfiguration* config : azure_primary_first(nic->ip_configurations)) {
            // The first address found wins, and primary entries come first. Private and public are
            // settled separately: if the primary interface has no public address, a later one can
            // supply it.
            if (entry.private_ip.empty()) entry.private_ip = config->private_ip;
            if (!entry.public_ip.empty() || !config->public_ip_id) continue;
            const auto found = ips.find(azure_id_key(*config->public_ip_id));
            if (found == ips.end()) continue;
            // Address and DNS name are set together, so they belong to the same public IP
            // resource.
            entry.public_ip = found->second->ip_address;
            entry.dns = found->second->fqdn;
        }
    }

    CloudInventory inventory;
    for (const auto& vm : models) {
        if (!regions.empty() && std::none_of(regions.begin(), regions.end(), [&vm](const std::string& region) {
                return azure_same_region(region, vm.location);
            }))
            continue;
        const std::string key = azure_id_key(vm.id);
        CloudInstance instance;
        // Takes the entry out of the map so that its strings can be moved instead of copied.
        if (auto node = addresses.extract(key)) {
            instance.private_ip = std::move(node.mapped().private_ip);
            instance.public_ip = std::move(node.mapped().public_ip);
            instance.public_dns = std::move(node.mapped().dns);
        }
        instance.account = subscription;
        instance.region = vm.location;
        // The machine's own vmId is preferred; the full resource id stands in when the reply had
        // none.
        instance.instance_id = vm.vm_id.empty() ? vm.id : vm.vm_id;
        if (const auto state = power.find(key); state != power.end()) instance.state = state->second;
        instance.platform = vm.os_type;
        instance.tags = vm.tags;
        std::sort(instance.tags.begin(), instance.tags.end());
        if (!vm.name.empty()) instance.name = vm.name;
        inventory.instances.push_back(std::move(instance));
        // Counted after the region filter. Exactly kMaxInventoryInstances pass; one more fails the
        // whole join instead of cutting the list short.
        if (inventory.instances.size() > kMaxInventoryInstances) return std::unexpected(CloudError::TooManyInstances{});
    }
    inventory.scanned_regions = regions.empty() ? std::vector<std::string>{"*"} : regions;
    return inventory;
}

}  // namespace vorlinth_cloud
