/*
 * Lists an account's DigitalOcean droplets as CloudInstance records. The account id is fetched
 * first and put on each instance; the listing is then followed page by page, with each reply
 * parsed, filtered by region and converted. An error at any step ends the call, and the instances
 * gathered so far are not returned.
 */
#include <algorithm>

#include "vorlinth_cloud/digitalocean.hpp"

namespace vorlinth_cloud {

// Only the first colon splits: "env:prod:eu" gives "env" and "prod:eu". A tag without a colon gets
// an empty value, so "env" and "env:" give the same pair.
std::pair<std::string, std::string> split_tag(std::string_view tag) {
    const std::size_t colon = tag.find(':');
    if (colon == std::string_view::npos) return {std::string(tag), std::string()};
    return {std::string(tag.substr(0, colon)), std::string(tag.substr(colon + 1))};
}

CloudInstance droplet_to_instance(std::string_view account, const DigitalOceanDroplet& droplet) {
    CloudInstance instance;
    instance.account = account;
    instance.region = droplet.region_slug;
    instance.instance_id = std::to_string(droplet.id);
    // Only these two statuses are translated; any other passes through as it came.
    if (droplet.status == "active")
        instance.state = "running";
    else if (droplet.status == "off")
        instance.state = "stopped";
    else
        instance.state = droplet.status;
    // Takes the first address of the type in the reply's order and ignores later ones; with none
    // the result is empty.
    const auto first_of = [&droplet](std::string_view type) {
        for (const auto& address : droplet.v4)
            if (address.type == type) return address.ip_address;
        return std::string();
    };
    instance.public_ip = first_of("public");
    instance.private_ip = first_of("private");
    for (const auto& tag : droplet.tags)
        instance.tags.push_back(split_tag(tag));
    // all_of is true for an empty range, so an empty name counts as blank too. Any other name is
    // copied untrimmed.
    const bool only_space = std::all_of(droplet.name.begin(), droplet.name.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    });
    if (!only_space) instance.name = droplet.name;
    return instance;
}

std::expected<std::string, CloudError> fetch_digitalocean_account(const CloudCallContext& context) {
    auto body = digitalocean_get(context, context.endpoints.digitalocean_api + "/v2/account");
    if (!body) return std::unexpected(body.error());
    return parse_digitalocean_account(*body);
}

std::expected<CloudInventory, CloudError> list_digitalocean_droplets(const CloudCallContext& context,
                                                                     const std::vector<std::string>& regions) {
    auto account = fetch_digitalocean_account(context);
    if (!account) return std::unexpected(account.error());
    // A next link may only lead to further pages of the same listing: a
    // reply naming another host or path would get the bearer token.
    const std::string listing = context.endpoints.digitalocean_api + "/v2/droplets?";
    std::string url = listing + "per_page=" + std::to_string(kDigitalOceanPageSize);
    CloudInventory inventory;
    while (true) {
        auto body = digitalocean_get(context, url);
        if (!body) return std::unexpected(body.error());
        auto page = parse_digitalocean_page(*body);
        if (!page) return std::unexpected(page.error());
        for (const auto& droplet : page->droplets) {
            if (!regions.empty() && std::find(regions.begin(), regions.end(), droplet.region_slug) == regions.end())
                continue;
            inventory.instances.push_back(droplet_to_instance(*account, droplet));
        }
        // Counts only droplets that passed the region filter; exactly the limit is still accepted.
        if (inventory.instances.size() > kMaxInventoryInstances)
            return std::unexpected(CloudError::TooManyInstances{});
        if (!page->next) break;
        // A link back to the page just read would only fetch it again, so it is refused as well.
        if (!page->next->starts_with(listing) || *page->next == url)
            return std::unexpected(CloudError::UnreadableReply{});
        url = std::move(*page->next);
    }
    // "*" records that no filter was set. With a filter, its regions are all listed, even those
    // where no droplet was found.
    inventory.scanned_regions = regions.empty() ? std::vector<std::string>{"*"} : regions;
    return inventory;
}

}  // namespace vorlinth_cloud
