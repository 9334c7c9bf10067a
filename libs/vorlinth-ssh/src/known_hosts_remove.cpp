#include <string>

#include "known_hosts_entries.hpp"
#include "text_lines.hpp"
#include "vorlinth_ssh/known_hosts_lock.hpp"
#include "vorlinth_ssh/known_hosts_rewrite.hpp"

namespace vorlinth_ssh {

std::expected<void, KnownHostsError> remove_known_host_entry(const std::filesystem::path& path, std::string_view id) {
    // The lock covers the read and the rename: an entry appended meanwhile
    // by a connection is never lost.
    auto lock = lock_known_hosts_file(path);
    if (!lock) return std::unexpected(lock.error());
    auto content = detail::read_known_hosts_for_lookup(path);
    if (!content) return std::unexpected(content.error());
    std::string kept;
    kept.reserve(content->size());
    bool removed = false;
    const std::string_view text = *content;
    std::size_t offset = 0;
    detail::for_each_line(text, [&](std::size_t number, std::string_view line) {
        // The line with its line feed, when it has one.
        const std::size_t length = std::min(line.size() + 1, text.size() - offset);
        const std::string_view whole = text.substr(offset, length);
        offset += length;
        if (!removed && parse_known_hosts_line(number, line) && known_host_record_id(number, line) == id) {
            removed = true;
            return;
        }
        kept.append(whole);
    });
    if (!removed) return std::unexpected(KnownHostsError::of(KnownHostsError::Kind::NotFound));
    auto written = rewrite_known_hosts(path, kept);
    if (!written)
        return std::unexpected(
            KnownHostsError::file_access(KnownHostsError::Access::Write, path, written.error().message()));
    return {};
}

}  // namespace vorlinth_ssh
