#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// One asset of a release list as the update service writes it.
struct ListedAsset {
    std::string name;
    std::string url;
    std::uint64_t size = 0;
    // Hexadecimal SHA-256, written as "sha256:<digest>"; empty: no "digest".
    std::string digest;
};

struct ListedRelease {
    std::string tag;
    std::vector<ListedAsset> assets;
};

// The JSON array the service answers "/api/updates/ssh" with.
std::string release_list_json(const std::vector<ListedRelease>& releases);

}  // namespace test_support
