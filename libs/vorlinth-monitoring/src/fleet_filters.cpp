/*
 * Supplies the texts, choices and counts of the fleet's filter controls. Tag, group and OS names
 * are shown as the data has them, while the other labels are translated, apart from the bare "OS".
 * An empty query field means no filter, and the OS value "?" stands for rows of unknown system, as
 * in fleet_row_matches.
 */
#include "vorlinth_monitoring/fleet_filters.hpp"

#include <algorithm>
#include <set>

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_monitoring/fleet_cells.hpp"

namespace vorlinth_monitoring {

// Search text and sorting are not counted: a query with a status and a tag gives 2, whatever it
// searches for.
std::size_t fleet_filter_count(const vorlinth_desktop_prefs::Query& query) {
    return (query.status ? 1u : 0u) + (query.os.empty() ? 0u : 1u) + (query.tag.empty() ? 0u : 1u) +
           (query.group ? 1u : 0u) + (query.attention_only ? 1u : 0u);
}

std::string fleet_filter_hover_text(const vorlinth_desktop_prefs::Query& query, vorlinth_i18n::UiLanguage language) {
    std::string text(vorlinth_i18n::translate(language, "필터"));
    // The count is no part of the catalogue's text; it follows it.
    if (const std::size_t count = fleet_filter_count(query); count > 0) text += " (" + std::to_string(count) + ")";
    return text;
}

std::string fleet_group_closed_text(const std::optional<vorlinth_domain::Uuid>& group,
                                    std::span<const vorlinth_domain::Group> groups,
                                    vorlinth_i18n::UiLanguage language) {
    if (!group) return std::string(vorlinth_i18n::translate(language, "그룹"));
    const auto found = std::ranges::find(groups, *group, &vorlinth_domain::Group::id);
    if (found != groups.end()) return found->name;
    // The query can still name a group that is not among the given ones; saying so keeps the
    // filter from looking unset.
    return std::string(vorlinth_i18n::translate(language, "사용할 수 없는 그룹"));
}

// The set drops repeated tags and sorts the rest, so the list does not depend on the order of the
// rows.
std::vector<std::string> fleet_tag_choices(std::span<const FleetRow> rows) {
    std::set<std::string> tags;
    for (const FleetRow& row : rows)
        tags.insert(row.tags.begin(), row.tags.end());
    return {tags.begin(), tags.end()};
}

std::string fleet_tag_closed_text(std::string_view tag, vorlinth_i18n::UiLanguage language) {
    if (!tag.empty()) return std::string(tag);
    return std::string(vorlinth_i18n::translate(language, "태그"));
}

std::span<const FleetOsChoice, 4> fleet_os_choices() {
    // Static storage, because the returned span only points at the array.
    static constexpr std::array<FleetOsChoice, 4> choices{{
        {"전체", "", true},
        {"Linux", "Linux", false},
        {"Windows", "Windows", false},
        {"알 수 없음", "?", true},
    }};
    return choices;
}

std::string fleet_os_closed_text(std::string_view os, vorlinth_i18n::UiLanguage language) {
    if (os.empty()) return "OS";
    if (os == "?") return std::string(vorlinth_i18n::translate(language, "알 수 없음"));
    return std::string(os);
}

std::array<std::size_t, 8> fleet_status_counts(std::span<const FleetRow> rows) {
    // One slot for each Status, indexed by its numeric value; a ninth status would need a larger
    // array.
    std::array<std::size_t, 8> counts{};
    for (const FleetRow& row : rows)
        ++counts[static_cast<std::size_t>(row.status)];
    return counts;
}

std::string fleet_status_choice_text(vorlinth_desktop_prefs::Status status, std::size_t count,
                                     vorlinth_i18n::UiLanguage language) {
    return std::string(vorlinth_i18n::translate(language, fleet_status_source_label(status))) + " " +
           std::to_string(count);
}

}  // namespace vorlinth_monitoring
