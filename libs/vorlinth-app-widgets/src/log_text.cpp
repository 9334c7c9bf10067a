/*
 * Searches log text for a query and builds file names for saved logs. Both parts walk UTF-8 by
 * code point, so a multi-byte character is handled whole.
 */
#include "vorlinth_app_widgets/log_text.hpp"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <ctime>

#include "vorlinth_app_widgets/text_search.hpp"

namespace vorlinth_app_widgets {
namespace {

bool log_blank_char(UChar32 c) {
    return u_isUWhiteSpace(c) != 0;
}

// The query without white space at either end.
std::string_view trim_log_query(std::string_view query) {
    std::size_t begin = 0;
    std::size_t end = query.size();
    while (begin < end) {
        std::int32_t i = static_cast<std::int32_t>(begin);
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(query.data()), i, static_cast<std::int32_t>(end), c);
        if (!log_blank_char(c)) break;
        begin = static_cast<std::size_t>(i);
    }
    // Works back from the end but not past `begin`, so a query of nothing but white space comes
    // out empty.
    while (end > begin) {
        std::int32_t i = static_cast<std::int32_t>(end);
        UChar32 c = 0;
        U8_PREV(reinterpret_cast<const std::uint8_t*>(query.data()), static_cast<std::int32_t>(begin), i, c);
        if (!log_blank_char(c)) break;
        end = static_cast<std::size_t>(i);
    }
    return query.substr(begin, end - begin);
}

}  // namespace

std::vector<LogMatch> find_log_matches(std::string_view text, std::string_view query) {
    const std::string_view trimmed = trim_log_query(query);
    if (trimmed.empty()) return {};
    const std::string lower_hay = lower_text(text);
    const std::string lower_needle = lower_text(trimmed);
    // Matches are returned as byte offsets into `text`, yet lowering can change a letter's length
    // in UTF-8. If either length changes, the search runs on the original strings and is
    // case-sensitive.
    const bool same_length = lower_hay.size() == text.size() && lower_needle.size() == trimmed.size();
    const std::string_view hay = same_length ? std::string_view(lower_hay) : text;
    const std::string_view needle = same_length ? std::string_view(lower_needle) : trimmed;
    std::vector<LogMatch> out;
    // Continues after the whole match, so matches do not overlap: "aa" in "aaaa" gives 0 to 2 and
    // 2 to 4. An empty needle would not advance, which the check above prevents.
    for (std::size_t at = hay.find(needle); at != std::string_view::npos; at = hay.find(needle, at + needle.size()))
        out.push_back({at, at + needle.size()});
    return out;
}

std::string log_file_name_part(std::string_view host_name) {
    std::string out;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(host_name.data());
    const auto length = static_cast<std::int32_t>(host_name.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // Letters and digits of any script are kept, so "db.prod 1" becomes "db_prod_1".
        // Ill-formed bytes decode to a negative value and also become underscores.
        if (c == '-' || (c >= 0 && u_isalnum(c)))
            out.append(host_name.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        else
            out.push_back('_');
    }
    return out;
}

// The date is in the machine's local time zone, while the number after it is the full start time
// in milliseconds, which tells apart logs of one host from the same day.
std::string log_file_name(std::string_view host_name, std::uint64_t started_at_ms) {
    const auto seconds = static_cast<std::time_t>(started_at_ms / 1000);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char date[16] = {};
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    return fmt::format("vorlinth-log-{}-{}-{}.txt", log_file_name_part(host_name), date, started_at_ms);
}

}  // namespace vorlinth_app_widgets
