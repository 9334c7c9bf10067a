/*
 * Turns known_hosts text into records that can be listed, each with an id, a fingerprint and the
 * times it was seen. Reading judges the file's trust before its bytes are used, then each line is
 * split into an entry and the entry is decoded into a record. Loading drives these steps, counts
 * the lines that give no record, and last joins in the observation history by a key made from the
 * record's content.
 */
#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "crypto.hpp"
#include "known_hosts_entries.hpp"
#include "text_lines.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/guarded_open.hpp"
#include "vorlinth_ssh/known_hosts.hpp"
#include "vorlinth_ssh/observation_history.hpp"

namespace vorlinth_ssh {

std::string known_host_record_id(std::size_t line_number, std::string_view raw_line) {
    std::string input(8, '\0');
    auto number = static_cast<std::uint64_t>(line_number);
    for (int i = 0; i < 8; ++i)
        input[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
    input.push_back('\0');
    input.append(raw_line);
    return detail::to_hex(detail::sha256(input));
}

// Leaves the line number out, so the history still fits after a line moves. The zero bytes keep
// fields apart: "ab" with "c" and "a" with "bc" give different input.
std::string observation_key(const KnownHostRecord& record) {
    std::string input = record.hosts;
    input.push_back('\0');
    input += record.key_type;
    input.push_back('\0');
    input += record.fingerprint;
    return detail::to_hex(detail::sha256(input));
}

// One hashed name in the comma-separated list is enough.
bool has_hashed_host(std::string_view hosts) {
    while (true) {
        auto comma = hosts.find(',');
        if (hosts.substr(0, comma).starts_with("|1|")) return true;
        if (comma == std::string_view::npos) return false;
        hosts.remove_prefix(comma + 1);
    }
}

std::expected<std::string, KnownHostsError> read_known_hosts_file(const std::filesystem::path& path) {
    // Judged as it is read: keys that someone else could have added are
    // no proof of a host.
    auto content = vorlinth_domain::read_regular_file_judged(path, known_hosts_size_limit);
    if (!content) {
        // A missing file reads as empty, so a first connection finds no keys instead of an error.
        if (content.error().is_not_found()) return std::string();
        if (content.error().too_large_size())
            return std::unexpected(KnownHostsError::of(KnownHostsError::Kind::TooLarge));
        return std::unexpected(KnownHostsError::io(content.error().io_error().message()));
    }
    // The bytes were read in full but are dropped if the file has a trust problem.
    if (content->trust.problem) return std::unexpected(KnownHostsError::untrusted(path, *content->trust.problem));
    return std::move(content->bytes);
}

namespace detail {

// The entry's fields are views into the line, which must outlive it.
std::optional<KnownHostsEntry> known_hosts_entry(std::string_view line) {
    auto text = trim(line);
    if (text.empty() || text.front() == '#') return std::nullopt;
    auto fields = split_fields(text);
    KnownHostsEntry entry;
    std::size_t first = 0;
    if (fields.front().front() == '@') {
        entry.marker = fields.front();
        first = 1;
    }
    // Three fields are needed without a marker and four with one. Further fields, such as a
    // trailing comment, are ignored.
    if (fields.size() < first + 3) return std::nullopt;
    entry.hosts = fields[first];
    entry.algorithm = fields[first + 1];
    entry.base64 = fields[first + 2];
    return entry;
}

}  // namespace detail

namespace {

constexpr std::string_view kCertAuthorityMarker = "@cert-authority";

// The record of a line already split into its entry (null when it holds
// none). A certificate authority is one, so that what the file trusts is
// all listed; a revoked key, or a line of another marker, is none.
std::optional<KnownHostRecord> record_of(std::size_t line_number, std::string_view raw_line,
                                         const detail::KnownHostsEntry* entry) {
    // The raw line must be valid UTF-8 as a whole, so bad bytes in a trailing comment also rule it
    // out.
    if (entry == nullptr || !detail::is_valid_utf8(raw_line)) return std::nullopt;
    const bool cert_authority = entry->marker == kCertAuthorityMarker;
    if (!entry->marker.empty() && !cert_authority) return std::nullopt;
    auto key = PublicKey::from_openssh(entry->algorithm, entry->base64);
    if (!key) return std::nullopt;
    KnownHostRecord record;
    record.id = known_host_record_id(line_number, raw_line);
    record.hosts = std::string(entry->hosts);
    record.key_type = std::string(entry->algorithm);
    record.fingerprint = key->fingerprint();
    record.hashed = has_hashed_host(record.hosts);
    record.cert_authority = cert_authority;
    return record;
}

// Whether a line that is no record is damaged rather than marked (see
// KnownHostsSnapshot::first_damaged_line).
bool damaged_line(std::string_view raw_line, const detail::KnownHostsEntry* entry) {
    // Treats a line without an entry as damaged, so the caller must already have passed over blank
    // lines and comments. A revoked line whose key decodes is not damaged, though it is no record.
    if (entry == nullptr || !detail::is_valid_utf8(raw_line)) return true;
    return !PublicKey::from_openssh(entry->algorithm, entry->base64);
}

}  // namespace

std::optional<KnownHostRecord> parse_known_hosts_line(std::size_t line_number, std::string_view raw_line) {
    auto entry = detail::known_hosts_entry(raw_line);
    return record_of(line_number, raw_line, entry ? &*entry : nullptr);
}

std::expected<KnownHostsSnapshot, KnownHostsError> load_known_hosts(const std::filesystem::path& path) {
    auto content = read_known_hosts_file(path);
    if (!content) return std::unexpected(content.error());
    KnownHostsSnapshot snapshot;
    std::optional<KnownHostsError> failure;
    detail::for_each_known_hosts_line(
        *content, [&](std::size_t number, std::string_view line, const detail::KnownHostsEntry* entry) {
            if (failure) return;
            // Blank lines and comments are not counted as skipped. One that is not valid UTF-8
            // falls through and counts as skipped and damaged.
            if (entry == nullptr && detail::is_valid_utf8(line)) {
                auto text = detail::trim(line);
                if (text.empty() || text.front() == '#') return;
            }
            auto record = record_of(number, line, entry);
            if (!record) {
                ++snapshot.skipped_lines;
                if (!snapshot.first_damaged_line && damaged_line(line, entry)) snapshot.first_damaged_line = number;
                return;
            }
            // Tested before adding, so a file with exactly the limit loads and one more record
            // fails it. Lines that give no record do not count towards it.
            if (snapshot.records.size() >= known_hosts_record_limit) {
                failure = KnownHostsError::of(KnownHostsError::Kind::TooManyRecords);
                return;
            }
            snapshot.records.push_back(std::move(*record));
        });
    if (failure) return std::unexpected(*failure);
    // The history only adds times, so failing to load it does not fail the call: the records are
    // returned without times, and the reason goes into observation_error.
    auto history = load_observation_history(path);
    if (!history) {
        snapshot.observation_error = history.error().message();
        return snapshot;
    }
    for (auto& record : snapshot.records) {
        // Records with the same hosts, key type and fingerprint share one history entry and get
        // the same times.
        auto it = history->records.find(observation_key(record));
        if (it == history->records.end()) continue;
        record.first_seen = it->second.first_seen_unix_seconds;
        record.last_seen = it->second.last_seen_unix_seconds;
    }
    return snapshot;
}

}  // namespace vorlinth_ssh
