/*
 * Cuts text by whole UTF-8 steps, so a limit never splits a character; first_line finds the line,
 * then cuts through first_chars.
 */
#include "text_cut.hpp"

#include "vorlinth_domain/text.hpp"

namespace vorlinth_cloud::detail {

std::string first_chars(std::string_view text, std::size_t limit) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < limit && pos < text.size(); ++n)
        pos += vorlinth_domain::next_utf8(text, pos).length;
    return std::string(text.substr(0, pos));
}

std::string first_line(std::string_view text, std::size_t limit) {
    std::string_view line = text.substr(0, text.find('\n'));
    // The size test means a line feed was found; "only\r" keeps its carriage return.
    if (line.size() < text.size() && line.ends_with('\r')) line.remove_suffix(1);
    return first_chars(line, limit);
}

}  // namespace vorlinth_cloud::detail
