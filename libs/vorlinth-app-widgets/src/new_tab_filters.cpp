/*
 * Matches a search text against tabs and hosts; the host search also reads the summary line built
 * here, so changing that line changes which hosts are found.
 */
#include "vorlinth_app_widgets/new_tab_filters.hpp"

#include <fmt/format.h>

#include "vorlinth_app_widgets/text_search.hpp"
#include "vorlinth_domain/endpoint_text.hpp"

namespace vorlinth_app_widgets {

std::string host_summary_line(const vorlinth_domain::Host& host) {
    std::string line = "ssh, " + vorlinth_domain::ssh_target_text(host.username, host.address, host.port);
    for (const auto& tag : host.tags) {
        line += " \u00b7 ";
        line += tag;
    }
    return line;
}

bool tab_matches_search(std::string_view query, const TabSearchTexts& tab) {
    return lower_contains(tab.title, query) || lower_contains(tab.target, query);
}

bool host_matches_search(std::string_view query, const vorlinth_domain::Host& host) {
    if (query.empty()) return true;
    // The summary line is not given the name, so the name needs its own check.
    if (lower_contains(host.name, query)) return true;
    return lower_contains(host_summary_line(host), query);
}

}  // namespace vorlinth_app_widgets
