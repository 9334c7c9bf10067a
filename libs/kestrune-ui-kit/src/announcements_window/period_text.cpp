// The announcements window's period line, its date forms per language, and
// the order of its list.
#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "kestrune_ui_kit/announcements_window/window.hpp"
#include "kestrune_ui_kit/notices/announcement_time.hpp"

namespace kestrune_ui_kit::announcements_window {

std::vector<Announcement> sorted_by_level(const std::vector<Announcement>& list) {
    std::vector<Announcement> out = list;
    std::ranges::stable_sort(out, [](const Announcement& a, const Announcement& b) { return a.level > b.level; });
    return out;
}

namespace {

// "zh-TW" → "zh_hant", "pt-BR" → "pt", "ko" → "ko".
std::string period_text_language(std::string_view language) {
    std::string code;
    for (const char c : language) code += c == '-' ? '_' : (c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    if (code == "zh_tw" || code == "zh_hk" || code == "zh_mo" || code == "zh_hant") return "zh_hant";
    return code.substr(0, code.find('_'));
}

}  // namespace

std::string format_announcement_time(std::int64_t minutes, std::int32_t utc_offset_minutes,
                                     std::string_view language) {
    const std::int64_t local = minutes + utc_offset_minutes;
    const std::int64_t day = local >= 0 ? local / 1440 : -((-local + 1439) / 1440);
    const std::int64_t minute_of_day = local - 1440 * day;
    const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{day}}};
    const int y = static_cast<int>(ymd.year());
    const unsigned m = static_cast<unsigned>(ymd.month());
    const unsigned d = static_cast<unsigned>(ymd.day());
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string code = period_text_language(language);
    std::string date;
    if (code == "ko")
        date = fmt::format("{}. {}. {}.", y, m, d);
    else if (code == "hu")
        date = fmt::format("{}. {:02}. {:02}.", y, m, d);
    else if (code == "ja")
        date = fmt::format("{}/{:02}/{:02}", y, m, d);
    else if (code == "zh" || code == "zh_hant")
        date = fmt::format("{}/{}/{}", y, m, d);
    else if (code == "en")
        date = fmt::format("{} {}, {}", months[m - 1], d, y);
    else if (code == "sv")
        date = fmt::format("{}-{:02}-{:02}", y, m, d);
    else if (code == "nl")
        date = fmt::format("{:02}-{:02}-{}", d, m, y);
    else if (code == "cs")
        date = fmt::format("{}. {}. {}", d, m, y);
    else if (code == "fi")
        date = fmt::format("{}.{}.{}", d, m, y);
    else if (code == "de" || code == "ru" || code == "pl" || code == "uk" || code == "nb" || code == "da" ||
             code == "tr" || code == "ro")
        date = fmt::format("{:02}.{:02}.{}", d, m, y);
    else
        date = fmt::format("{:02}/{:02}/{}", d, m, y);
    if (minute_of_day == 0) return date;
    return fmt::format("{} {:02}:{:02}", date, minute_of_day / 60, minute_of_day % 60);
}

std::optional<std::string> announcement_period_text(const std::optional<std::string>& starts_at,
                                                    const std::optional<std::string>& ends_at,
                                                    std::int32_t utc_offset_minutes, std::string_view language) {
    const auto formatted = [&](const std::optional<std::string>& text) -> std::optional<std::string> {
        if (!text) return std::nullopt;
        const auto minutes = parse_announcement_time(*text);
        if (!minutes) return std::nullopt;
        return format_announcement_time(*minutes, utc_offset_minutes, language);
    };
    const auto start = formatted(starts_at);
    const auto end = formatted(ends_at);
    if (start && end) return *start + " ~ " + *end;
    if (start) return *start + " ~";
    if (end) return "~ " + *end;
    return std::nullopt;
}

}  // namespace kestrune_ui_kit::announcements_window
