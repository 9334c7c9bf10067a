#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlinth_cloud/call_context.hpp"
#include "vorlinth_cloud/cloud_error.hpp"
#include "vorlinth_cloud/inventory.hpp"

// The DigitalOcean API's account and droplet listing, read into the
// provider-neutral inventory.
namespace vorlinth_cloud {

// Droplets asked for per page.
inline constexpr int kDigitalOceanPageSize = 200;

// Members start empty ({}), so that a designated initializer may leave
// them out without g++ 12's missing-initializer warning.
struct DigitalOceanAddress {
    std::string ip_address{};
    std::string type{};
    friend bool operator==(const DigitalOceanAddress&, const DigitalOceanAddress&) = default;
};

// One droplet as the API gives it; a missing key keeps its default.
struct DigitalOceanDroplet {
    std::uint64_t id = 0;
    std::string name{};
    std::string status{};
    std::string region_slug{};
    std::vector<DigitalOceanAddress> v4{};
    std::vector<std::string> tags{};
    friend bool operator==(const DigitalOceanDroplet&, const DigitalOceanDroplet&) = default;
};

// One page of the listing: its droplets and "links.pages.next" (none when
// missing or null).
struct DigitalOceanPage {
    std::vector<DigitalOceanDroplet> droplets;
    std::optional<std::string> next;
};

// "account"."uuid" of an account reply; UnreadableReply when the body is not
// that shape. Only "next" of a page may be null; any other null, a value of
// the wrong type or a repeated key makes the reply unreadable.
std::expected<std::string, CloudError> parse_digitalocean_account(std::string_view body);
std::expected<DigitalOceanPage, CloudError> parse_digitalocean_page(std::string_view body);

// The tag split at its first ":"; without one the whole tag is the key.
std::pair<std::string, std::string> split_tag(std::string_view tag);
CloudInstance droplet_to_instance(std::string_view account, const DigitalOceanDroplet& droplet);

// GET "{base}/v2/account"; the account's uuid.
std::expected<std::string, CloudError> fetch_digitalocean_account(const CloudCallContext& context);

// The account, then "{base}/v2/droplets?per_page=200" and every next link,
// which must stay on "{base}/v2/droplets?" and differ from the URL just
// fetched (else UnreadableReply, nothing sent to it). A non-empty `regions`
// keeps the droplets whose slug equals an entry byte for byte and is the
// scanned list; an empty one keeps all and scans ["*"]. At most 10,000.
std::expected<CloudInventory, CloudError> list_digitalocean_droplets(const CloudCallContext& context,
                                                                     const std::vector<std::string>& regions);

}  // namespace vorlinth_cloud
