#pragma once
#include <string>
#include <string_view>

#include "vorlinth_domain/records/host_records.hpp"

namespace vorlinth_app_widgets {

// What the new-tab page searches of an open terminal session: its title and
// the user, host and port line kept beside it.
struct TabSearchTexts {
    std::string_view title;
    std::string_view target;
};

// "ssh, user@address:port" and " · tag" for each of the host's tags, in
// stored order; "ssh" whatever protocol the host uses.
std::string host_summary_line(const vorlinth_domain::Host& host);

// The query is prepared with `prepare_search_query`. The page lists no open
// tab for an empty query and never asks then.
bool tab_matches_search(std::string_view query, const TabSearchTexts& tab);
// An empty query lists every host; the connection line is built only when
// the name did not match.
bool host_matches_search(std::string_view query, const vorlinth_domain::Host& host);

}  // namespace vorlinth_app_widgets
