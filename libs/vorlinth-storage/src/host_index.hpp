#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_domain/uuid.hpp"

namespace vorlinth_storage::detail {

// Where the hosts of one data set stand, by id: the first place of each id,
// where a search of the list in stored order finds it. Made once for a data
// set the handle keeps, and kept across saves that replace one host in its
// place (the places stay); any other change leaves it behind.
class HostIndex {
public:
    explicit HostIndex(const std::vector<vorlinth_domain::Host>& hosts);
    std::optional<std::size_t> find(const vorlinth_domain::Uuid& id) const;

private:
    // An id as two words: sorting 50,000 ids compared byte by byte took
    // about 12 ms, as words about 3.
    struct Entry {
        std::array<std::uint64_t, 2> id;
        std::size_t place;
    };
    static std::array<std::uint64_t, 2> words(const vorlinth_domain::Uuid& id);
    // Sorted by id, then place: one block for the whole list.
    std::vector<Entry> places_;
};

}  // namespace vorlinth_storage::detail
