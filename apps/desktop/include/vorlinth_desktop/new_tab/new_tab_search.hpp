#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/records/host_records.hpp"

// The new-tab page's host search over a large inventory: each host's texts
// are lower-cased once per change of the lists, not once per key.
namespace vorlinth_desktop {

// The lower-cased name and connection line of a list of hosts, in one
// buffer for all of them.
class NewTabSearchIndex {
public:
    NewTabSearchIndex() = default;
    explicit NewTabSearchIndex(std::span<const vorlinth_domain::Host* const> hosts);

    std::size_t size() const { return starts_.empty() ? 0 : (starts_.size() - 1) / 2; }
    // Whether the host at `index` matches `query` (prepared with
    // `prepare_search_query`) as `host_matches_search` would.
    bool matches(std::size_t index, std::string_view query) const;

private:
    std::string text_{};
    // Where each host's name and line begin; one more at the end closes the
    // last host's line.
    std::vector<std::size_t> starts_{};
};

// Whether every text holding `next` also holds `previous`, so that the
// matches of `next` lie among those of `previous`.
bool new_tab_query_narrows(std::string_view previous, std::string_view next);

}  // namespace vorlinth_desktop
