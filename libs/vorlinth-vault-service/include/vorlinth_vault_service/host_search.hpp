#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vorlinth_vault_service/domain_names.hpp"
#include "vorlinth_vault_service/vault_result.hpp"

// The hosts list's search rule, for `VaultService::search_hosts` and for a
// caller that narrows a list it already holds as the query grows: a host is
// found when its name, address or own tags, the names of its group chain or
// (when it inherits them) the chain's tags contain the needle, all compared
// in Unicode lower case.
namespace vorlinth_vault_service {

// The text a query searches for: trimmed and lower-cased; empty finds every
// host. `HostSearchTooLong` past the length limit.
VaultResult<std::string> host_search_needle(std::optional<std::string_view> query);

// Whether every host `needle` finds is among those `earlier` found (in the
// same data set): the new needle holds the earlier one.
inline bool host_search_narrows(std::string_view needle, std::string_view earlier) {
    return needle.find(earlier) != std::string_view::npos;
}

// The rule for the hosts of one data set, whose groups are `groups`: each
// group chain is walked once, however many hosts share it, and only for a
// host whose own fields do not match (so a broken chain fails only a host
// that needs it).
class HostSearchMatcher {
public:
    HostSearchMatcher(std::span<const Group> groups, std::string needle)
        : groups_(groups), needle_(std::move(needle)) {}

    // Whether the host is found; a broken group chain walked for it is the
    // error.
    VaultResult<bool> matches(const Host& host);

private:
    struct ChainMatch {
        bool on_names = false;
        bool on_tags = false;
    };
    // A host's place in the groups: its vault and group.
    using ChainKey = std::pair<Uuid, std::optional<Uuid>>;
    struct ChainKeyHash {
        std::size_t operator()(const ChainKey& key) const {
            const std::size_t vault = std::hash<Uuid>{}(key.first);
            return key.second ? vault ^ (std::hash<Uuid>{}(*key.second) * 31 + 1) : vault;
        }
    };
    const VaultResult<ChainMatch>& chain_of(const Host& host);

    std::span<const Group> groups_;
    std::string needle_;
    // Hashed rather than ordered: every host that its own fields do not
    // match looks its chain up here, tens of thousands a key.
    std::unordered_map<ChainKey, VaultResult<ChainMatch>, ChainKeyHash> chains_;
};

// Which of `hosts` (of the data set whose groups are `groups`) the needle
// finds, one mark each (1: found), as `HostSearchMatcher` tells; a broken
// group chain walked for one of them is the error. A long list is split
// between a few threads, each with a matcher of its own: the hosts a key of
// a search narrows are tens of thousands in a large inventory.
VaultResult<std::vector<std::uint8_t>> host_search_marks(std::span<const Group> groups, std::span<const Host> hosts,
                                                         const std::string& needle);

}  // namespace vorlinth_vault_service
