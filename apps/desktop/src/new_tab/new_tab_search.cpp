#include "vorlinth_desktop/new_tab/new_tab_search.hpp"

#include "vorlinth_app_widgets/new_tab_filters.hpp"
#include "vorlinth_app_widgets/text_search.hpp"

namespace vorlinth_desktop {

NewTabSearchIndex::NewTabSearchIndex(std::span<const vorlinth_domain::Host* const> hosts) {
    starts_.reserve(hosts.size() * 2 + 1);
    // Each text is lower-cased on its own, as the single-host search does:
    // lower-casing is not always the same for a text and for its parts.
    for (const auto* host : hosts) {
        starts_.push_back(text_.size());
        text_ += vorlinth_app_widgets::lower_text(host->name);
        starts_.push_back(text_.size());
        text_ += vorlinth_app_widgets::lower_text(vorlinth_app_widgets::host_summary_line(*host));
    }
    starts_.push_back(text_.size());
    text_.shrink_to_fit();
}

bool NewTabSearchIndex::matches(std::size_t index, std::string_view query) const {
    const std::string_view all = text_;
    const std::size_t name = starts_[index * 2];
    const std::size_t line = starts_[index * 2 + 1];
    const std::size_t end = starts_[index * 2 + 2];
    return all.substr(name, line - name).find(query) != std::string_view::npos ||
           all.substr(line, end - line).find(query) != std::string_view::npos;
}

bool new_tab_query_narrows(std::string_view previous, std::string_view next) {
    return next.find(previous) != std::string_view::npos;
}

}  // namespace vorlinth_desktop
