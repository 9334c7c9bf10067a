#include "vorlinth_desktop/app/host_places.hpp"

#include <algorithm>

namespace vorlinth_desktop {

std::optional<std::size_t> HostPlaces::find(std::span<const vorlinth_domain::Host> hosts,
                                            const vorlinth_domain::Uuid& id) {
    for (std::size_t i = 0; i < used_; ++i) {
        const auto& [kept, place] = kept_[i];
        if (kept == id && place < hosts.size() && hosts[place].id == id) return place;
    }
    const auto found = std::ranges::find(hosts, id, &vorlinth_domain::Host::id);
    if (found == hosts.end()) return std::nullopt;
    const auto place = static_cast<std::size_t>(found - hosts.begin());
    note(id, place);
    return place;
}

void HostPlaces::note(const vorlinth_domain::Uuid& id, std::size_t place) {
    for (std::size_t i = 0; i < used_; ++i) {
        if (kept_[i].first == id) {
            kept_[i].second = place;
            return;
        }
    }
    // The oldest noted host gives up its slot.
    kept_[next_] = {id, place};
    next_ = (next_ + 1) % kKept;
    used_ = std::max(used_, next_ == 0 ? kKept : next_);
}

}  // namespace vorlinth_desktop
