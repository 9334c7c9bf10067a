#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>

#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/uuid.hpp"

namespace vorlinth_desktop {

// Where a few hosts were last found in the cached hosts list, so that the
// editor's save and the drawer need not walk every host in each frame. A
// place is taken only while the host still stands there (ids are unique in
// the list), so a list changed since costs one walk and never yields
// another host.
class HostPlaces {
public:
    // The host's place in `hosts`, noted for the next time; none when the
    // list does not hold it.
    std::optional<std::size_t> find(std::span<const vorlinth_domain::Host> hosts, const vorlinth_domain::Uuid& id);
    // The host stands at `place` now (a saved host put in place).
    void note(const vorlinth_domain::Uuid& id, std::size_t place);

private:
    static constexpr std::size_t kKept = 8;
    std::array<std::pair<vorlinth_domain::Uuid, std::size_t>, kKept> kept_{};
    std::size_t used_ = 0;
    std::size_t next_ = 0;
};

}  // namespace vorlinth_desktop
