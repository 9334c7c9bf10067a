#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlinth_cloud/call_context.hpp"
#include "vorlinth_cloud/cloud_error.hpp"
#include "vorlinth_cloud/inventory.hpp"

// The Azure Resource Manager's subscription-wide listings of virtual
// machines, network interfaces and public IP addresses, joined by resource
// id into the provider-neutral inventory.
namespace vorlinth_cloud {

// A virtual machine of either VM listing; a missing key keeps its default.
// The members of these records start empty ({}), so that a designated
// initializer may leave them out without g++ 12's missing-initializer warning.
struct AzureVm {
    std::string id{};
    std::string name{};
    std::string location{};
    std::vector<std::pair<std::string, std::string>> tags{};
    std::string vm_id{};
    // "properties"."instanceView"."statuses"[]."code", in order.
    std::vector<std::string> status_codes{};
    std::string os_type{};
    friend bool operator==(const AzureVm&, const AzureVm&) = default;
};

struct AzureIpConfiguration {
    std::string private_ip{};
    bool primary = false;
    std::optional<std::string> public_ip_id{};
    friend bool operator==(const AzureIpConfiguration&, const AzureIpConfiguration&) = default;
};

struct AzureNic {
    std::optional<std::string> vm_id;
    bool primary = false;
    std::vector<AzureIpConfiguration> ip_configurations;
    friend bool operator==(const AzureNic&, const AzureNic&) = default;
};

struct AzurePublicIp {
    std::string id{};
    std::string ip_address{};
    std::string fqdn{};
    friend bool operator==(const AzurePublicIp&, const AzurePublicIp&) = default;
};

// One page of a listing: "value" and "nextLink" (none when missing or null).
template <class Item>
struct ArmPage {
    std::vector<Item> value;
    std::optional<std::string> next_link;
};

// Every key is optional; null is taken only for "nextLink", a network
// interface's "virtualMachine" and "primary" and an IP configuration's
// "primary" and "publicIPAddress". A wrong type, another null or a repeated
// key makes the page UnreadableReply.
std::expected<ArmPage<AzureVm>, CloudError> parse_azure_vm_page(std::string_view body);
std::expected<ArmPage<AzureNic>, CloudError> parse_azure_nic_page(std::string_view body);
std::expected<ArmPage<AzurePublicIp>, CloudError> parse_azure_public_ip_page(std::string_view body);

// The most items one listing may hold.
inline constexpr std::size_t kMaxArmListingItems = 40'000;

// The first "PowerState/" code decides: "running", "stopped" for stopped or
// deallocated, else the rest unchanged; empty without one.
std::string azure_power_state(const std::vector<std::string>& status_codes);

// Resource ids compare with the letters A to Z lowered, nothing else changed.
std::string azure_id_key(std::string_view id);

// The join of the four listings (VM models, VM power states, network
// interfaces, public IPs) for the subscription, the VMs of `regions` kept
// (ASCII case ignored; empty keeps all and scans ["*"]); at most 10,000.
std::expected<CloudInventory, CloudError> join_azure_listings(std::string_view subscription,
                                                              const std::vector<std::string>& regions,
                                                              const std::vector<AzureVm>& models,
                                                              const std::vector<AzureVm>& power_states,
                                                              const std::vector<AzureNic>& nics,
                                                              const std::vector<AzurePublicIp>& public_ips);

// Follows "nextLink" from `url` to the end of the listing. A link must start
// with the Resource Manager base and "/" and differ from the URL just
// fetched, else UnreadableReply; more than 40,000 items TooManyInstances.
template <class Item>
std::expected<std::vector<Item>, CloudError> collect_arm_pages(
    const CloudCallContext& context, std::string url,
    std::expected<ArmPage<Item>, CloudError> (*parse)(std::string_view)) {
    const std::string allowed = context.endpoints.azure_resource_manager + "/";
    std::vector<Item> items;
    while (true) {
        auto body = azure_arm_get(context, url);
        if (!body) return std::unexpected(body.error());
        auto page = parse(*body);
        if (!page) return std::unexpected(page.error());
        for (auto& item : page->value)
            items.push_back(std::move(item));
        if (items.size() > kMaxArmListingItems) return std::unexpected(CloudError::TooManyInstances{});
        if (!page->next_link) return items;
        if (!page->next_link->starts_with(allowed) || *page->next_link == url)
            return std::unexpected(CloudError::UnreadableReply{});
        url = std::move(*page->next_link);
    }
}

// The context's subscription (refused before any request unless it is a
// cloud identifier: Configuration("subscription")), its four listings in
// order, joined.
std::expected<CloudInventory, CloudError> list_azure_vms(const CloudCallContext& context,
                                                         const std::vector<std::string>& regions);

}  // namespace vorlinth_cloud
