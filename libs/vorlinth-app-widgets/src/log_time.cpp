/*
 * Turns two millisecond timestamps into a local date for the first and a clock span for both. Both
 * must convert before anything is formatted; otherwise the caller gets a default LogTimeRange.
 */
#include "vorlinth_app_widgets/log_time.hpp"

#include <ctime>
#include <optional>

#include "kestrune_ui_kit/notices/announcement_time.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {
namespace {

std::optional<std::tm> log_time_local(std::uint64_t ms) {
    // Compared while still unsigned, before the cast to time_t below.
    if (ms > kLastShownLogMs) return std::nullopt;
    const auto seconds = static_cast<std::time_t>(ms / 1000);
    std::tm out{};
    // Fails when the local year no longer fits the calendar's int.
    if (::localtime_r(&seconds, &out) == nullptr) return std::nullopt;
    return out;
}

// Counts calendar days, not elapsed time: 23:59 to 00:01 is one day apart.
std::int64_t log_time_local_day(const std::tm& t) {
    // tm counts years from 1900 and months from 0; the year is widened first so that adding 1900
    // cannot overflow an int.
    return kestrune_ui_kit::days_from_civil(static_cast<std::int64_t>(t.tm_year) + 1900,
                                            static_cast<unsigned>(t.tm_mon + 1), static_cast<unsigned>(t.tm_mday));
}

std::string log_time_text(const std::tm& t, const char* format) {
    char buffer[64] = {};
    const std::size_t written = std::strftime(buffer, sizeof buffer, format, &t);
    return std::string(buffer, written);
}

}  // namespace

LogTimeRange format_log_time_range(std::uint64_t started_at_ms, std::uint64_t ended_at_ms) {
    const auto start = log_time_local(started_at_ms);
    const auto end = log_time_local(ended_at_ms);
    if (!start || !end) return {};
    LogTimeRange range;
    range.date = log_time_text(*start, "%Y-%m-%d");
    range.time = log_time_text(*start, "%H:%M") + " - " + log_time_text(*end, "%H:%M");
    const std::int64_t days = log_time_local_day(*end) - log_time_local_day(*start);
    // An end on the same or an earlier day gets no suffix.
    if (days > 0)
        range.time +=
            vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), " (+{0}일)", std::to_string(days));
    return range;
}

}  // namespace vorlinth_app_widgets
