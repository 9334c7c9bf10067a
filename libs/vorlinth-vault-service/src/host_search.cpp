#include <algorithm>
#include <map>
#include <tuple>

#include "service_support.hpp"
#include "vorlinth_vault_service/host_resolution.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

bool contains_needle(std::string_view text, std::string_view needle) {
    return unicode_lower(text).find(needle) != std::string::npos;
}

// What a host's group chain contributes to a match.
struct ChainMatch {
    bool on_names = false;
    bool on_tags = false;
};

VaultResult<ChainMatch> chain_matches(const AppData& data, const Uuid& vault_id, const std::optional<Uuid>& group_id,
                                      std::string_view needle) {
    const auto chain = VL_TRY(walk_group_parents(data, vault_id, group_id));
    ChainMatch match;
    for (const Group* group : chain) {
        match.on_names = match.on_names || contains_needle(group->name, needle);
        for (const std::string& tag : group->tags) {
            match.on_tags = match.on_tags || contains_needle(tag, needle);
        }
    }
    return match;
}

// Many hosts share a group: each chain is walked once per search.
class ChainMatches {
public:
    ChainMatches(const AppData& data, std::string_view needle) : data_(data), needle_(needle) {}

    const VaultResult<ChainMatch>& of(const Host& host) {
        const Key key{host.vault_id, host.group_id};
        auto found = known_.find(key);
        if (found == known_.end()) {
            found = known_.emplace(key, chain_matches(data_, host.vault_id, host.group_id, needle_)).first;
        }
        return found->second;
    }

private:
    const AppData& data_;
    std::string_view needle_;
    using Key = std::pair<Uuid, std::optional<Uuid>>;
    std::map<Key, VaultResult<ChainMatch>> known_;
};

// Tests the host's own fields first, so a host that matches on them never
// walks its group chain (and a broken chain only matters for the rest).
VaultResult<bool> host_matches(const Host& host, std::string_view needle, ChainMatches& chains) {
    if (contains_needle(host.name, needle) || contains_needle(host.address, needle)) {
        return true;
    }
    for (const std::string& tag : host.tags) {
        if (contains_needle(tag, needle)) {
            return true;
        }
    }
    const auto& chain = chains.of(host);
    if (!chain) {
        return std::unexpected(chain.error());
    }
    return chain->on_names || (host.inherit_tags && chain->on_tags);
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

    const auto loaded = VL_TRY(service_support::load_borrowed(handle_));
    const AppData& data = loaded;
    std::vector<Host> found;
    ChainMatches chains(data, needle);
    for (const Host& host : data.hosts) {
        if (needle.empty() || VL_TRY(host_matches(host, needle, chains))) {
            found.push_back(host);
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
