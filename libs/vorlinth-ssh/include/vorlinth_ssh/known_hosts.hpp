#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/guarded_open.hpp"
#include "vorlinth_ssh/io_error.hpp"
#include "vorlinth_ssh/public_key.hpp"

namespace vorlinth_ssh {

inline constexpr std::size_t known_hosts_size_limit = 4 * 1024 * 1024;
inline constexpr std::size_t known_hosts_record_limit = 10000;

// Failures of this library's own known_hosts and history file handling, and
// of the checks, listings and appends that a connection makes.
struct KnownHostsError {
    enum class Kind {
        Io,
        TooLarge,
        TooManyRecords,
        NotFound,
        InvalidReplacementKey,
        UnchangedReplacement,
        ReplacementReviewMismatch,
        ObservationHistoryTooLarge,
        ObservationHistoryInvalid,
        ObservationRecordAmbiguous,
        FileAccess,      // a connection's look-up or append could not use the file
        UndecodableKey,  // an entry for the host holds a key that does not decode
        Untrusted,       // someone other than this user and root could have changed the file
    };
    // What FileAccess could not do.
    enum class Access { Read, Open, Inspect, Write, Create };
    Kind kind = Kind::Io;
    std::string io_text;           // Io and FileAccess: the I/O failure's text
    std::filesystem::path path;    // FileAccess (the folder for Create), UndecodableKey and Untrusted
    Access access = Access::Read;  // FileAccess
    std::size_t line = 0;          // UndecodableKey: 1-based
    // Untrusted: the entry on the file's way (the file itself, or a folder
    // or link) that let someone else change it, and how.
    vorlinth_domain::TrustProblem trust;

    static KnownHostsError io(std::string text);
    static KnownHostsError of(Kind kind);
    static KnownHostsError file_access(Access access, std::filesystem::path path, std::string text);
    static KnownHostsError undecodable_key(std::filesystem::path path, std::size_t line);
    static KnownHostsError untrusted(std::filesystem::path path, vorlinth_domain::TrustProblem trust);
    std::string message() const;
    // `Io("...")` with the I/O failure's text, `Name { field: value }` for
    // the cases with more data, the case's name otherwise.
    std::string debug(bool alternate = false) const;
};

// One parsed known_hosts entry, for display and for the observation history.
struct KnownHostRecord {
    std::string id;  // sha256(line number as u64 LE, 0, raw line) in hex
    std::string hosts;
    std::string key_type;
    std::string fingerprint;
    bool hashed = false;
    // An "@cert-authority" line: the key of a certificate authority trusted
    // to sign the host keys of `hosts` (patterns such as "*.example.com"),
    // no host's own key.
    bool cert_authority = false;
    std::optional<std::uint64_t> first_seen;
    std::optional<std::uint64_t> last_seen;
};

struct KnownHostsSnapshot {
    std::vector<KnownHostRecord> records;
    std::optional<std::string> observation_error;
    std::size_t skipped_lines = 0;
    // The first line (1-based) that holds something but no entry that can
    // be read: too few fields, not UTF-8, or a key that does not decode (a
    // key cut short, a marked line's too). A marked line whose key decodes
    // is skipped but sound.
    std::optional<std::size_t> first_damaged_line;
};

std::string known_host_record_id(std::size_t line_number, std::string_view raw_line);
std::string observation_key(const KnownHostRecord& record);
bool has_hashed_host(std::string_view hosts);

// The whole file; empty when it does not exist; TooLarge above 4 MiB. A
// file that someone other than this user and root could have changed (its
// owner or mode, or a folder or link on its way, judged as it is opened) is
// Untrusted: its keys are never proof of a host, so every check that reads
// it fails naming why rather than trusting or adding a key.
std::expected<std::string, KnownHostsError> read_known_hosts_file(const std::filesystem::path& path);
// A record (without times) for a host entry or a certificate authority's
// ("@cert-authority"); nothing for blank, comment, revoked ("@revoked") and
// malformed lines.
std::optional<KnownHostRecord> parse_known_hosts_line(std::size_t line_number, std::string_view raw_line);
// Every record of the file with its observation times (the caller holds the
// path's file lock).
std::expected<KnownHostsSnapshot, KnownHostsError> load_known_hosts(const std::filesystem::path& path);

// ---- Lookup, check, list and append, as `ssh` itself reads the file ----

// The name a host is recorded under: the host for port 22, else "[host]:port".
std::string known_hosts_lookup_name(std::string_view host, std::uint16_t port);
// True when one comma-separated part of `hosts` equals `name` exactly, or is
// a hashed name ("|1|salt|digest") of it.
bool hosts_field_matches(std::string_view hosts, std::string_view name);

// The result of checking a presented key against the file.
struct KnownHostMatch {
    enum class Status {
        Found,     // a plain entry for the host holds this key
        NotFound,  // no entry for the host has a key of this algorithm
        Changed,   // an entry for the host has another key of the same algorithm
        Revoked,   // a "@revoked" line lists this key
    };
    Status status = Status::NotFound;
    std::size_t line = 0;  // the deciding line for Changed and Revoked
    // For NotFound: keys of other algorithms are on record for the host.
    bool other_algorithms_recorded = false;
};

struct RecordedHostKey {
    std::size_t line = 0;
    PublicKey key;
};

// A missing file holds no keys; a file that exists but cannot be read is
// FileAccess, one over the size limit TooLarge, and an entry for the host
// whose key does not decode UndecodableKey.
std::expected<KnownHostMatch, KnownHostsError> check_known_host(const std::filesystem::path& path,
                                                                std::string_view host, std::uint16_t port,
                                                                const PublicKey& key);
// The keys recorded for host and port, in file order; failures as for
// check_known_host.
std::expected<std::vector<RecordedHostKey>, KnownHostsError> list_known_host_keys(const std::filesystem::path& path,
                                                                                  std::string_view host,
                                                                                  std::uint16_t port);
// Appends "lookup-name algorithm base64" as a new line, creating the folder
// and file as needed; a line feed goes first unless the file already ends
// with one. Failures are FileAccess.
std::expected<void, KnownHostsError> append_known_host(const std::filesystem::path& path, std::string_view host,
                                                       std::uint16_t port, const PublicKey& key);

}  // namespace vorlinth_ssh
