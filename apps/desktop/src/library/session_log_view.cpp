#include "vorlinth_desktop/library/session_log_view.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "vorlinth_desktop/dialogs/log_viewer.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

std::vector<vorlinth_domain::SessionLog> session_log_view(std::span<const vorlinth_domain::SessionLog> logs,
                                                          bool bookmarked_only,
                                                          const std::optional<vorlinth_domain::Uuid>& host,
                                                          bool newest_first) {
    std::vector<vorlinth_domain::SessionLog> view;
    for (const auto& log : logs)
        if ((!bookmarked_only || log.bookmarked) && (!host || log.host_id == *host)) view.push_back(log);
    std::ranges::stable_sort(view, [newest_first](const auto& a, const auto& b) {
        return newest_first ? a.started_at_ms > b.started_at_ms : a.started_at_ms < b.started_at_ms;
    });
    return view;
}

std::vector<std::pair<vorlinth_domain::Uuid, std::string>> session_log_host_choices(
    std::span<const vorlinth_domain::SessionLog> logs) {
    std::vector<std::pair<vorlinth_domain::Uuid, std::string>> choices;
    for (const auto& log : logs)
        if (std::ranges::none_of(choices, [&](const auto& c) { return c.first == log.host_id; }))
            choices.emplace_back(log.host_id, log.host_name);
    // std::string compares as unsigned bytes, which is the order wanted.
    std::ranges::stable_sort(choices, [](const auto& a, const auto& b) { return a.second < b.second; });
    return choices;
}

SessionLogFilterText session_log_filter_text(const std::optional<vorlinth_domain::Uuid>& filter,
                                             std::span<const std::pair<vorlinth_domain::Uuid, std::string>> hosts) {
    SessionLogFilterText shown{vorlinth_i18n::translate_current("모든 호스트"), filter.has_value()};
    if (filter)
        for (const auto& [id, name] : hosts)
            if (id == *filter) shown.text = name;
    return shown;
}

std::string session_log_size_text(std::size_t bytes) {
    if (bytes < 1024) return fmt::format("{} B", bytes);
    constexpr std::array<const char*, 4> units{"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < units.size()) {
        value /= 1024.0;
        ++unit;
    }
    return fmt::format("{:.1f} {}", value, units[unit]);
}

std::string session_log_detail(const vorlinth_domain::SessionLog& log) {
    std::string line = dialogs::log_reason_text(log.reason);
    if (log.exit_code)
        line += vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), " · 종료 코드 {0}",
                                             std::to_string(static_cast<std::int32_t>(*log.exit_code)));
    return line + " · " + session_log_size_text(log.content.size());
}

}  // namespace vorlinth_desktop
