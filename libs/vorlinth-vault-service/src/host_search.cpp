#include "vorlinth_vault_service/host_search.hpp"

#include <algorithm>
#include <thread>
#include <tuple>

#include "service_support.hpp"
#include "vorlinth_vault_service/host_resolution.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

// Whether the lower-cased text holds the (lower-cased) needle. Plain ASCII,
// most names and every address, lower-cases to its ASCII lower case: it is
// compared in place rather than copied lower-cased, the search's cost for
// every host of a large inventory.
bool contains_needle(std::string_view text, std::string_view needle) {
    if (needle.empty()) {
        return true;
    }
    if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return !std::ranges::search(text, needle, [](char t, char n) { return ascii_lower(t) == n; }).empty();
    }
    return unicode_lower(text).find(needle) != std::string::npos;
}

}  // namespace

// Tests the host's own fields first, so a host that matches on them never
// walks its group chain (and a broken chain only matters for the rest).
VaultResult<bool> HostSearchMatcher::matches(const Host& host) {
    if (contains_needle(host.name, needle_) || contains_needle(host.address, needle_)) {
        return true;
    }
    for (const std::string& tag : host.tags) {
        if (contains_needle(tag, needle_)) {
            return true;
        }
    }
    const auto& chain = chain_of(host);
    if (!chain) {
        return std::unexpected(chain.error());
    }
    return chain->on_names || (host.inherit_tags && chain->on_tags);
}

const VaultResult<HostSearchMatcher::ChainMatch>& HostSearchMatcher::chain_of(const Host& host) {
    const ChainKey key{host.vault_id, host.group_id};
    if (const auto known = chains_.find(key); known != chains_.end()) {
        return known->second;
    }
    auto match = [&]() -> VaultResult<ChainMatch> {
        const auto chain = VL_TRY(walk_group_parents(groups_, host.vault_id, host.group_id));
        ChainMatch found;
        for (const Group* group : chain) {
            found.on_names = found.on_names || contains_needle(group->name, needle_);
            for (const std::string& tag : group->tags) {
                found.on_tags = found.on_tags || contains_needle(tag, needle_);
            }
        }
        return found;
    }();
    return chains_.emplace(key, std::move(match)).first->second;
}

namespace {

// Below this many hosts a list is marked on the calling thread: a thread's
// start costs more than the matching.
constexpr std::size_t kMarksPerThread = 8192;
constexpr std::size_t kMarkThreads = 4;

VaultResult<void> mark_found(std::span<const Group> groups, std::span<const Host> hosts, const std::string& needle,
                             std::span<std::uint8_t> marks) {
    HostSearchMatcher matcher(groups, needle);
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        marks[i] = VL_TRY(matcher.matches(hosts[i])) ? 1 : 0;
    }
    return {};
}

}  // namespace

VaultResult<std::vector<std::uint8_t>> host_search_marks(std::span<const Group> groups, std::span<const Host> hosts,
                                                         const std::string& needle) {
    std::vector<std::uint8_t> marks(hosts.size());
    const std::size_t parts = std::clamp<std::size_t>(hosts.size() / kMarksPerThread, 1, kMarkThreads);
    const std::size_t share = (hosts.size() + parts - 1) / parts;
    std::vector<VaultResult<void>> outcomes(parts);
    {
        // The first share on this thread, each other on one of its own.
        std::vector<std::jthread> threads;
        threads.reserve(parts - 1);
        const auto run = [&](std::size_t part) {
            const std::size_t from = std::min(hosts.size(), part * share);
            const std::size_t count = std::min(share, hosts.size() - from);
            outcomes[part] =
                mark_found(groups, hosts.subspan(from, count), needle, std::span(marks).subspan(from, count));
        };
        for (std::size_t part = 1; part < parts; ++part) {
            threads.emplace_back(run, part);
        }
        run(0);
    }
    for (auto& outcome : outcomes) {
        if (!outcome) {
            return std::unexpected(std::move(outcome.error()));
        }
    }
    return marks;
}

VaultResult<std::string> host_search_needle(std::optional<std::string_view> query) {
    if (!query) {
        return std::string();
    }
    const std::string_view trimmed = trim_ws(*query);
    if (char_count(trimmed) > limits::kHostSearchMaxChars) {
        return std::unexpected(VaultError(VaultError::Kind::HostSearchTooLong));
    }
    return unicode_lower(trimmed);
}

namespace {

// The hosts of `data` that the needle finds, favourites first, then by
// lower-cased name, then by id; pointers into `data`.
VaultResult<std::vector<const Host*>> found_hosts(const AppData& data, const std::string& needle) {
    struct Keyed {
        bool not_favorite;
        std::string lower_name;
        const Host* host;
    };
    std::vector<Keyed> keys;
    HostSearchMatcher matcher(data.groups, needle);
    for (const Host& host : data.hosts) {
        if (needle.empty() || VL_TRY(matcher.matches(host))) {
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
    const std::string needle = VL_TRY(host_search_needle(query));
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    const AppData& data = *loaded;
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
    const std::string needle = VL_TRY(host_search_needle(query));
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    const AppData& data = *loaded;
    const auto found = VL_TRY(found_hosts(data, needle));
    EffectiveHosts effective(data);
    for (const Host* host : found) {
        listed(*host, VL_TRY(effective.of(*host)));
    }
    return {};
}

}  // namespace vorlinth_vault_service
