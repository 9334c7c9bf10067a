#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vorlinth_terminal_view {

enum class StatusKind : std::uint8_t { Error, Warning, Success, Info };

// The palette entry a keyword of this kind is drawn in.
std::uint8_t status_palette_index(StatusKind kind);

// A status keyword found in a row, as character positions (end exclusive).
struct StatusKeyword {
    std::size_t start = 0;
    std::size_t end = 0;
    StatusKind kind = StatusKind::Error;

    friend bool operator==(const StatusKeyword&, const StatusKeyword&) = default;
};

// The status keywords ("error", "warning", "ok"…) standing as whole words in
// a row's text, matched without regard to case. A keyword that overlaps one
// found earlier in the table is dropped. Ordered by start.
std::vector<StatusKeyword> find_status_keywords(std::string_view row_text);

// The keyword that covers character position `position`, or null.
const StatusKeyword* status_keyword_at(const std::vector<StatusKeyword>& keywords, std::size_t position);

}  // namespace vorlinth_terminal_view
