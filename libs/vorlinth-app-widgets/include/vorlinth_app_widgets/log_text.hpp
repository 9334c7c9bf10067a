#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlinth_app_widgets {

// A match of a log search as a byte range of the displayed text.
struct LogMatch {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const LogMatch&, const LogMatch&) = default;
};

// The non-overlapping occurrences of the trimmed query, left to right,
// ignoring case. When lower-casing changes the byte length of the text or
// the query, the search is exact instead, so every range stays valid in the
// text as shown. A blank query has none.
std::vector<LogMatch> find_log_matches(std::string_view text, std::string_view query);

// A host name's character in a file name: letters and digits of any script
// and '-' stay, everything else becomes '_'.
std::string log_file_name_part(std::string_view host_name);

// "vorlinth-log-<host>-<YYYY-MM-DD>-<start ms>.txt", the date in local time:
// the name depends on the log only, so a second save replaces the first.
std::string log_file_name(std::string_view host_name, std::uint64_t started_at_ms);

}  // namespace vorlinth_app_widgets
