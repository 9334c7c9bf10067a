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

// The text a query searches for: trimmed and lower-cased; empty finds every
// host. Checked before anything is read.
VaultResult<std::string> search_needle(std::optional<std::string_view> query) {
    if (!query) {
        return std::string();
    }
    const std::string_view trimmed = trim_ws(*query);
    if (char_count(trimmed) > limits::kHostSearchMaxChars) {
        return std::unexpected(VaultError(VaultError::Kind::HostSearchTooLong));
    }
    return unicode_lower(trimmed);
}

// The hosts of `data` that the needle finds, favourites first, then by
// lower-cased name, then by id; pointers into `data`.
VaultResult<std::vector<const Host*>> found_hosts(const AppData& data, const std::string& needle) {
    struct Keyed {
        bool not_favorite;
        std::string lower_name;
        const Host* host;
    };
    std::vector<Keyed> keys;
    ChainMatches chains(data, needle);
    for (const Host& host : data.hosts) {
        if (needle.empty() || VL_TRY(host_matches(host, needle, chains))) {
            keys.push_back({!host.favorite, unicode_lower(host.name), &host});
        }
    }
    std::ranges::sort(keys, [](const Keyed& a, const Keyed& b) {
        return std::tie(a.not_favorite, a.lower_name, a.host->id) < std::tie(b.not_favorite, b.lower_name, b.host->id);
    });
    std::vector<const Host*> sorted;
    sorted.reserve(keys.size());
    for (const Keyed& key : keys) {
        sorted.push_back(key.host);
    }
    return sorted;
}

}  // namespace

VaultResult<std::vector<Host>> VaultService::search_hosts(std::optional<std::string_view> query) const {
    const std::string needle = VL_TRY(search_needle(query));
    const auto loaded = VL_TRY(service_support::load_borrowed(handle_));
    const AppData& data = loaded;
    const auto found = VL_TRY(found_hosts(data, needle));
    std::vector<Host> hosts;
    hosts.reserve(found.size());
    for (const Host* host : found) {
        hosts.push_back(*host);
    }
    return hosts;
}

VaultResult<void> VaultService::list_found_hosts(std::optional<std::string_view> query,
                                                 const std::function<void(const Host&, const Host&)>& listed) const {
    const std::string needle = VL_TRY(search_needle(query));
    const auto loaded = VL_TRY(service_support::load_borrowed(handle_));
    const AppData& data = loaded;
    const auto found = VL_TRY(found_hosts(data, needle));
    EffectiveHosts effective(data);
    for (const Host* host : found) {
        listed(*host, VL_TRY(effective.of(*host)));
    }
    return {};
}

}  // namespace vorlinth_vault_service
