#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text_lines.hpp"
#include "vorlinth_ssh/known_hosts.hpp"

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

// True when the entry records a key for the lookup name: it has no marker
// and its hosts field names the lookup name, plainly or hashed.
bool records_key_for(const KnownHostsEntry& entry, std::string_view name);

// Calls visit(line_number, raw_line, entry) for each line of the file's
// content (as read_known_hosts_file gives it); `entry` is null for a line
// that holds none. The raw line is a view into `content`.
template <class Visit>
void for_each_known_hosts_line(std::string_view content, Visit&& visit) {
    for_each_line(content, [&](std::size_t number, std::string_view line) {
        auto entry = known_hosts_entry(line);
        visit(number, line, entry ? &*entry : nullptr);
    });
}

// As for_each_known_hosts_line, for the lines that hold an entry only.
template <class Visit>
void for_each_known_hosts_entry(std::string_view content, Visit&& visit) {
    for_each_known_hosts_line(content, [&](std::size_t number, std::string_view line, const KnownHostsEntry* entry) {
        if (entry != nullptr) visit(number, line, *entry);
    });
}

// The file's content under the size limit, for a connection's look-ups: a
// missing file is empty, a read failure is FileAccess naming the file.
std::expected<std::string, KnownHostsError> read_known_hosts_for_lookup(const std::filesystem::path& path);

// check_known_host and list_known_host_keys on content already read from
// `path` (named in their errors), for the lookup name `name`.
std::expected<KnownHostMatch, KnownHostsError> match_known_host(std::string_view content,
                                                                const std::filesystem::path& path,
                                                                std::string_view name, const PublicKey& key);
std::expected<std::vector<RecordedHostKey>, KnownHostsError> recorded_host_keys(std::string_view content,
                                                                                const std::filesystem::path& path,
                                                                                std::string_view name);

// The content without the lines that record keys for `name`; every other
// line is kept byte for byte with its line end.
std::string without_host_entries(std::string_view content, std::string_view name);

}  // namespace vorlinth_ssh::detail
