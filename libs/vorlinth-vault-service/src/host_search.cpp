#include <algorithm>
#include <tuple>

#include "service_support.hpp"
#include "vorlinth_vault_service/host_resolution.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

bool contains_needle(std::string_view text, std::string_view needle) {
    return unicode_lower(text).find(needle) != std::string::npos;
}

// Tests the host's own fields first, so a host that matches on them never
// walks its group chain (and a broken chain only matters for the rest).
VaultResult<bool> host_matches(const AppData& data, const Host& host, std::string_view needle) {
    if (contains_needle(host.name, needle) || contains_needle(host.address, needle)) {
        return true;
    }
    for (const std::string& tag : host.tags) {
        if (contains_needle(tag, needle)) {
            return true;
        }
    }
    const auto chain = VL_TRY(walk_group_parents(data, host.vault_id, host.group_id));
    for (const Group* group : chain) {
        if (contains_needle(group->name, needle)) {
            return true;
        }
    }
    if (host.inherit_tags) {
        for (const Group* group : chain) {
            for (const std::string& tag : group->tags) {
                if (contains_needle(tag, needle)) {
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace

VaultResult<std::vector<Host>> VaultService::search_hosts(std::optional<std::string_view> query) const {
    std::string needle;
    if (query) {
        const std::string_view trimmed = trim_ws(*query);
        if (char_count(trimmed) > limits::kHostSearchMaxChars) {
            return std::unexpected(VaultError(VaultError::Kind::HostSearchTooLong));
        }
        needle = unicode_lower(trimmed);
    }

    AppData data = VL_TRY(service_support::load(handle_));
    std::vector<Host> found;
    for (Host& host : data.hosts) {
        if (needle.empty() || VL_TRY(host_matches(data, host, needle))) {
            found.push_back(std::move(host));
        }
    }

    struct Keyed {
        bool not_favorite;
        std::string lower_name;
        std::size_t index;
    };
    std::vector<Keyed> keys;
    keys.reserve(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        keys.push_back({!found[i].favorite, unicode_lower(found[i].name), i});
    }
    std::ranges::sort(keys, [&](const Keyed& a, const Keyed& b) {
        return std::tie(a.not_favorite, a.lower_name, found[a.index].id) <
               std::tie(b.not_favorite, b.lower_name, found[b.index].id);
    });
    std::vector<Host> sorted;
    sorted.reserve(found.size());
    for (const Keyed& key : keys) {
        sorted.push_back(std::move(found[key.index]));
    }
    return sorted;
}

}  // namespace vorlinth_vault_service
