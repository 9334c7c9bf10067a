/*
 * Finds a host's place in its list by binary search over a sorted table of ids, built once by the
 * constructor.
 */
#include "host_index.hpp"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace vorlinth_storage::detail {

std::array<std::uint64_t, 2> HostIndex::words(const vorlinth_domain::Uuid& id) {
    std::array<std::uint64_t, 2> words{};
    static_assert(sizeof(words) == sizeof(id.bytes));
    // The words follow the machine's byte order, so their order may differ from that of the bytes.
    // Sorting and searching both use the words, which is all that matters.
    std::memcpy(words.data(), id.bytes.data(), sizeof(words));
    return words;
}

HostIndex::HostIndex(const std::vector<vorlinth_domain::Host>& hosts) {
    places_.reserve(hosts.size());
    for (std::size_t place = 0; place < hosts.size(); ++place)
        places_.push_back({words(hosts[place].id), place});
    std::sort(places_.begin(), places_.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.id[0], a.id[1], a.place) < std::tie(b.id[0], b.id[1], b.place);
    });
}

std::optional<std::size_t> HostIndex::find(const vorlinth_domain::Uuid& id) const {
    const auto key = words(id);
    // Place is left out here, so the search lands on an id's lowest place.
    const auto found = std::lower_bound(places_.begin(), places_.end(), key, [](const Entry& entry, const auto& k) {
        return std::tie(entry.id[0], entry.id[1]) < std::tie(k[0], k[1]);
    });
    if (found == places_.end() || found->id != key) return std::nullopt;
    return found->place;
}

}  // namespace vorlinth_storage::detail
