/*
 * Adds the new lines of an imported known_hosts file to the user's own file and words the result
 * for display. import_known_hosts_file reads the source, and merge_known_hosts_import does the
 * rest under the file lock: read, compare, check the limits, then rewrite the whole file once.
 * Lines are compared as trimmed text, so one key written in two ways counts as two entries.
 */
#include <algorithm>

#include "dialog_box.hpp"
#include "vorlinth_desktop/dialogs/small_dialogs.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_ssh/known_hosts_lock.hpp"
#include "vorlinth_ssh/known_hosts_rewrite.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using vorlinth_ssh::KnownHostsError;

// Calls `each` with every line of `text`, a "\r" before its "\n" left out,
// trimmed.
template <class Each>
void for_each_trimmed_line(std::string_view text, Each each) {
    // Without a further "\n", find gives npos and min turns it into the text size, so the last
    // line is still delivered. "a\nb" yields "a" and "b"; "a\n" yields just "a", with no empty
    // line after it.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        each(vorlinth_domain::trim_ws(line));
        at = end + 1;
    }
}

std::size_t host_records_in(std::string_view text) {
    std::size_t records = 0;
    std::size_t line_number = 0;
    for_each_trimmed_line(text, [&](std::string_view line) {
        // The number goes up for blank lines and comments too, so the parser is given the line's
        // real position. Only lines it accepts are counted.
        if (vorlinth_ssh::parse_known_hosts_line(++line_number, line)) ++records;
    });
    return records;
}

}  // namespace

// Comments are kept in the set; only empty lines are left out.
std::unordered_set<std::string> known_hosts_line_set(std::string_view text) {
    std::unordered_set<std::string> lines;
    for_each_trimmed_line(text, [&](std::string_view line) {
        if (!line.empty()) lines.emplace(line);
    });
    return lines;
}

std::expected<std::size_t, KnownHostsError> merge_known_hosts_import(std::string_view bytes,
                                                                     const std::filesystem::path& known_hosts) {
    // The SSH side appends under this lock too: read and rewrite inside it so
    // a key recorded meanwhile is never lost.
    auto lock = vorlinth_ssh::lock_known_hosts_file(known_hosts);
    if (!lock) return std::unexpected(lock.error());
    // A file that exists but cannot be read is refused: writing the imported
    // lines alone would replace its entries.
    auto current = vorlinth_ssh::read_known_hosts_file(known_hosts);
    if (!current) return std::unexpected(current.error());
    auto seen = known_hosts_line_set(*current);
    const std::string imported = vorlinth_domain::lossy_utf8(bytes);
    std::string added_lines;
    std::size_t added = 0;
    for_each_trimmed_line(imported, [&](std::string_view line) {
        // emplace both tests and records, so a line that occurs twice in the import is added once.
        // Comments from the import are dropped.
        if (line.empty() || line.front() == '#' || !seen.emplace(line).second) return;
        added_lines.append(line).push_back('\n');
        ++added;
    });
    // Returns before the rewrite, so an import with nothing new leaves the file untouched.
    if (added == 0) return 0;
    std::string content = std::move(*current);
    // Otherwise a last line without a line break would run together with the first added one and
    // spoil both.
    if (!content.empty() && content.back() != '\n') content.push_back('\n');
    content += added_lines;
    // Both limits apply to old and new entries together and are checked before writing: an import
    // that is too big is refused as a whole.
    if (content.size() > vorlinth_ssh::known_hosts_size_limit)
        return std::unexpected(KnownHostsError::of(KnownHostsError::Kind::TooLarge));
    if (host_records_in(content) > vorlinth_ssh::known_hosts_record_limit)
        return std::unexpected(KnownHostsError::of(KnownHostsError::Kind::TooManyRecords));
    auto written = vorlinth_ssh::rewrite_known_hosts(known_hosts, content);
    if (!written)
        return std::unexpected(
            KnownHostsError::file_access(KnownHostsError::Access::Write, known_hosts, written.error().message()));
    return added;
}

KnownHostsImportResult import_known_hosts_file(const std::filesystem::path& source,
                                               const std::filesystem::path& known_hosts) {
    const auto language = vorlinth_i18n::current_language();
    auto bytes = read_known_hosts_import(source);
    if (!bytes) return {.message = known_hosts_import_message(bytes.error()), .is_error = true};
    auto merged = merge_known_hosts_import(*bytes, known_hosts);
    if (!merged)
        return {.message = vorlinth_i18n::translate_fmt(language, "known_hosts 를 저장하지 못했습니다: {0}",
                                                        vorlinth_i18n::user_error_text(merged.error())),
                .is_error = true};
    // Nothing new is not an error, but `imported` stays unset so the caller can tell it from a
    // real change.
    if (*merged == 0) return {.message = dialog_text("가져올 새 항목이 없습니다.")};
    return {
        .message = vorlinth_i18n::translate_fmt(language, "호스트 키 {0}개를 가져왔습니다.", std::to_string(*merged)),
        .imported = true};
}

}  // namespace vorlinth_desktop::dialogs
