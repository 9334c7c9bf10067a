#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "text_lines.hpp"

namespace vorlinth_ssh::detail {

// The fields of one known_hosts line that holds a host key.
struct KnownHostsEntry {
    std::string_view marker;  // "@revoked", "@cert-authority", or empty
    std::string_view hosts;
    std::string_view algorithm;
    std::string_view base64;
};

// The one reading of a line: none for blank lines, comments and lines with
// fewer fields than a key needs.
std::optional<KnownHostsEntry> known_hosts_entry(std::string_view line);

// Calls visit(line_number, raw_line, entry) for each line of the file's
// content (as read_known_hosts_file gives it) that holds an entry.
template <class Visit>
void for_each_known_hosts_entry(std::string_view content, Visit&& visit) {
    for_each_line(content, [&](std::size_t number, std::string_view line) {
        if (auto entry = known_hosts_entry(line)) visit(number, line, *entry);
    });
}

// The file's content under the size limit, for the checks that answer with a
// text: a missing file is empty, a failure names the file.
std::expected<std::string, std::string> read_known_hosts_text(const std::filesystem::path& path);

}  // namespace vorlinth_ssh::detail
