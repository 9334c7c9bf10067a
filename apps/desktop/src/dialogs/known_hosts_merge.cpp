#include <fstream>
#include <set>

#include "dialog_box.hpp"
#include "vorlinth_desktop/dialogs/small_dialogs.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_ssh/known_hosts_lock.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using vorlinth_ssh::KnownHostsError;

std::set<std::string> known_fingerprints(std::string_view text, std::size_t& records) {
    std::set<std::string> out;
    std::size_t line_number = 0;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        ++line_number;
        if (auto record = vorlinth_ssh::parse_known_hosts_line(line_number, text.substr(at, end - at))) {
            out.insert(record->fingerprint);
            ++records;
        }
        at = end + 1;
    }
    return out;
}

// Writes the new content beside the file and renames it over, keeping the
// old file's permissions.
std::expected<void, KnownHostsError> replace_known_hosts(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::path temp = path;
    temp += ".import-tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return std::unexpected(KnownHostsError::file_access(KnownHostsError::Access::Write, path,
                                                                "the new file could not be written"));
        }
    }
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::exists(status)) std::filesystem::permissions(temp, status.permissions(), ec);
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return std::unexpected(KnownHostsError::file_access(KnownHostsError::Access::Write, path, ec.message()));
    }
    return {};
}

}  // namespace

std::expected<std::size_t, KnownHostsError> merge_known_hosts_import(std::string_view bytes,
                                                                     const std::filesystem::path& known_hosts) {
    auto lock = vorlinth_ssh::lock_known_hosts_file(known_hosts);
    if (!lock) return std::unexpected(lock.error());
    auto current = vorlinth_ssh::read_known_hosts_file(known_hosts);
    if (!current) return std::unexpected(current.error());
    std::size_t records = 0;
    auto seen = known_fingerprints(*current, records);
    std::string added_lines;
    std::size_t added = 0;
    std::size_t line_number = 0;
    for (std::size_t at = 0; at <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        ++line_number;
        std::string_view line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at = end + 1;
        const auto record = vorlinth_ssh::parse_known_hosts_line(line_number, line);
        if (!record || !seen.insert(record->fingerprint).second) continue;
        added_lines.append(line).push_back('\n');
        ++added;
    }
    if (added == 0) return 0;
    std::string content = std::move(*current);
    if (!content.empty() && content.back() != '\n') content.push_back('\n');
    content += added_lines;
    if (content.size() > vorlinth_ssh::known_hosts_size_limit)
        return std::unexpected(KnownHostsError::of(KnownHostsError::Kind::TooLarge));
    if (records + added > vorlinth_ssh::known_hosts_record_limit)
        return std::unexpected(KnownHostsError::of(KnownHostsError::Kind::TooManyRecords));
    auto written = replace_known_hosts(known_hosts, content);
    if (!written) return std::unexpected(written.error());
    return added;
}

std::pair<std::string, bool> import_known_hosts_file(const std::filesystem::path& source,
                                                     const std::filesystem::path& known_hosts) {
    const auto language = vorlinth_i18n::current_language();
    auto bytes = read_known_hosts_import(source);
    if (!bytes) return {known_hosts_import_message(bytes.error()), true};
    auto merged = merge_known_hosts_import(*bytes, known_hosts);
    if (!merged)
        return {vorlinth_i18n::translate_fmt(language, "known_hosts 를 저장하지 못했습니다: {0}",
                                             vorlinth_i18n::user_error_text(merged.error())),
                true};
    return {vorlinth_i18n::translate_fmt(language, "호스트 키 {0}개를 가져왔습니다.", std::to_string(*merged)), false};
}

}  // namespace vorlinth_desktop::dialogs
