#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_desktop_prefs/view_settings.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_monitoring/fleet_row.hpp"

// What the fleet toolbar's filter button and its popup show, decided
// without a window: the count of active filters, the closed texts of the
// boxes and the choices they list.
namespace vorlinth_monitoring {

// One each for a status, an OS, a tag, a group and the attention switch;
// the search text is not a filter here. 0 to 5.
std::size_t fleet_filter_count(const vorlinth_desktop_prefs::Query& query);
// "필터", translated, and " (n)" after it while a filter is active.
std::string fleet_filter_hover_text(const vorlinth_desktop_prefs::Query& query, vorlinth_i18n::UiLanguage language);

// "그룹" without a group filter, the group's name while it exists, else
// "사용할 수 없는 그룹" (the group was deleted); translated.
std::string fleet_group_closed_text(const std::optional<vorlinth_domain::Uuid>& group,
                                    std::span<const vorlinth_domain::Group> groups,
                                    vorlinth_i18n::UiLanguage language);

// Every tag of the rows once, in ascending byte order.
std::vector<std::string> fleet_tag_choices(std::span<const FleetRow> rows);
// The tag filter, else "태그" translated.
std::string fleet_tag_closed_text(std::string_view tag, vorlinth_i18n::UiLanguage language);

// An entry of the OS box: what it shows and the filter it sets ("?" for
// servers whose family is unknown).
struct FleetOsChoice {
    std::string_view source_label;
    std::string_view value;
    bool translated = false;
};
std::span<const FleetOsChoice, 4> fleet_os_choices();
// "OS" without a filter, "알 수 없음" (translated) for "?", else the filter.
std::string fleet_os_closed_text(std::string_view os, vorlinth_i18n::UiLanguage language);

// The statuses in declaration order, and how many rows have each: every
// row counts, also those the other filters hide.
inline constexpr std::array<vorlinth_desktop_prefs::Status, 8> kFleetStatuses{
    vorlinth_desktop_prefs::Status::Offline,   vorlinth_desktop_prefs::Status::Uncollected,
    vorlinth_desktop_prefs::Status::Preparing, vorlinth_desktop_prefs::Status::Collecting,
    vorlinth_desktop_prefs::Status::Paused,    vorlinth_desktop_prefs::Status::Stopped,
    vorlinth_desktop_prefs::Status::Delayed,   vorlinth_desktop_prefs::Status::Failed};
std::array<std::size_t, 8> fleet_status_counts(std::span<const FleetRow> rows);
// "<label> <count>", the label translated.
std::string fleet_status_choice_text(vorlinth_desktop_prefs::Status status, std::size_t count,
                                     vorlinth_i18n::UiLanguage language);

// The sort keys in declaration order.
inline constexpr std::array<vorlinth_desktop_prefs::Sort, 7> kFleetSorts{
    vorlinth_desktop_prefs::Sort::Attention, vorlinth_desktop_prefs::Sort::Name,    vorlinth_desktop_prefs::Sort::Cpu,
    vorlinth_desktop_prefs::Sort::Memory,    vorlinth_desktop_prefs::Sort::Disk,    vorlinth_desktop_prefs::Sort::Network,
    vorlinth_desktop_prefs::Sort::Updated};

}  // namespace vorlinth_monitoring
