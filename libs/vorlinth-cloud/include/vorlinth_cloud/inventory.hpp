#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorlinth_cloud {

// One server of a provider account in provider-neutral terms. A value the
// provider does not give is an empty text.
struct CloudInstance {
    std::string account;
    std::string region;
    std::string instance_id;
    // "running" for a running server, "stopped" where a client maps it so,
    // else the provider's own word.
    std::string state;
    std::string public_dns;
    std::string public_ip;
    std::string private_ip;
    std::string platform;
    // (key, value) pairs in the order the client gives them.
    std::vector<std::pair<std::string, std::string>> tags;
    // The provider's name of the server; absent and empty are both possible.
    std::optional<std::string> name;

    friend bool operator==(const CloudInstance&, const CloudInstance&) = default;
};

// The most instances one listing may hold.
inline constexpr std::size_t kMaxInventoryInstances = 10'000;

// The successful result of a listing or of a connection test.
struct CloudInventory {
    std::vector<CloudInstance> instances;
    // The regions whose servers were listed; the single entry "*" stands for
    // all regions.
    std::vector<std::string> scanned_regions;

    friend bool operator==(const CloudInventory&, const CloudInventory&) = default;
};

}  // namespace vorlinth_cloud
