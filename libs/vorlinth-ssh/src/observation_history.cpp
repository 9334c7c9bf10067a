/*
 * Keeps a JSON file beside known_hosts that says when each host key was first and last seen. An
 * observation is matched to a single known_hosts record, then the stored history is loaded,
 * stripped of entries whose record is gone, updated and written back as a whole through an atomic
 * replace. A history that cannot be loaded is moved aside and a new one begun. Recording is best
 * effort: its failures end in the log and do not reach the caller.
 */
#include "vorlinth_ssh/observation_history.hpp"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <nlohmann/json.hpp>
#include <set>

#include "atomic_file.hpp"
#include "log.hpp"
#include "vorlinth_domain/file_read.hpp"

namespace vorlinth_ssh {
namespace {

using Kind = KnownHostsError::Kind;
using ordered_json = nlohmann::ordered_json;

bool is_valid_key(const std::string& key) {
    if (key.size() != 64) return false;
    for (char c : key) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

// All or nothing: one bad record rejects the whole history. Unknown members are ignored, and are
// gone after the next write because only the fields read here are kept.
std::expected<KnownHostObservationHistory, KnownHostsError> parse_history(const std::string& text) {
    const auto invalid = std::unexpected(KnownHostsError::of(Kind::ObservationHistoryInvalid));
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return invalid;
    auto version = json.find("version");
    auto records = json.find("records");
    if (version == json.end() || !version->is_number_integer() || version->get<std::int64_t>() != 1) return invalid;
    if (records == json.end() || !records->is_object()) return invalid;
    if (records->size() > observation_history_record_limit) return invalid;
    KnownHostObservationHistory history;
    for (const auto& [key, value] : records->items()) {
        if (!is_valid_key(key) || !value.is_object()) return invalid;
        auto first = value.find("firstSeenUnixSeconds");
        auto last = value.find("lastSeenUnixSeconds");
        // Asking for unsigned numbers rules out negatives, fractions and strings before the
        // conversion below.
        if (first == value.end() || last == value.end() || !first->is_number_unsigned() ||
            !last->is_number_unsigned()) {
            return invalid;
        }
        KnownHostObservation observation{first->get<std::uint64_t>(), last->get<std::uint64_t>()};
        // A record must satisfy 1 <= first <= last: 100 and 100 pass, 200 and 100 do not.
        if (observation.first_seen_unix_seconds < 1 ||
            observation.first_seen_unix_seconds > observation.last_seen_unix_seconds) {
            return invalid;
        }
        history.records.emplace(key, observation);
    }
    return history;
}

// Moves a damaged history aside as "<name>.corrupt-<secs>-<pid>-<n>".
std::expected<void, KnownHostsError> quarantine(const std::filesystem::path& path, std::uint64_t now) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link is still moved away. With
    // nothing there, the call succeeds without doing anything.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path target = path;
        target += fmt::format(".corrupt-{}-{}-{}", now, ::getpid(), attempt);
        // rename would silently replace an existing file, so a taken name is passed over. The
        // attempt number keeps apart several moves by one process within the same second.
        if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) continue;
        if (::rename(path.c_str(), target.c_str()) != 0) {
            return std::unexpected(KnownHostsError::io(IoError::from_errno(errno).message()));
        }
        return {};
    }
    return std::unexpected(KnownHostsError::of(Kind::ObservationHistoryInvalid));
}

// Nothing is moved or written until the key has been matched to one record, so an unknown or
// ambiguous key leaves an existing history as it is.
std::expected<void, KnownHostsError> update_history(const std::filesystem::path& known_hosts_path,
                                                    const std::string& host, std::uint16_t port, const PublicKey& key,
                                                    std::uint64_t now) {
    auto check = check_known_host(known_hosts_path, host, port, key);
    if (!check) return std::unexpected(KnownHostsError::io(check.error().message()));
    if (check->status != KnownHostMatch::Status::Found) {
        return std::unexpected(KnownHostsError::of(Kind::ObservationRecordAmbiguous));
    }
    auto snapshot = load_known_hosts(known_hosts_path);
    if (!snapshot) return std::unexpected(snapshot.error());

    const std::string pattern = known_hosts_lookup_name(host, port);
    const std::string fingerprint = key.fingerprint();
    // The first list takes unhashed records that name this host, the second all records with this
    // fingerprint. The pointers refer into `snapshot`, which must stay unchanged while they are
    // used.
    std::vector<const KnownHostRecord*> plain, any;
    for (const auto& record : snapshot->records) {
        // A certificate authority's key is no host's key: it is never seen.
        if (record.cert_authority || record.fingerprint != fingerprint) continue;
        any.push_back(&record);
        if (record.hashed) continue;
        std::string_view hosts = record.hosts;
        bool names_pattern = false;
        // Compares whole names between commas, not substrings, and does not expand wildcards:
        // "a.example,b.example" matches "b.example" on the second pass, while "*.example" does not
        // match it.
        while (true) {
            auto comma = hosts.find(',');
            names_pattern = names_pattern || hosts.substr(0, comma) == pattern;
            if (comma == std::string_view::npos) break;
            hosts.remove_prefix(comma + 1);
        }
        if (names_pattern) plain.push_back(&record);
    }
    // A single record naming the host wins. Failing that, a single record with the fingerprint is
    // taken, which is how a hashed entry is found. One plain and two hashed records give the plain
    // one; two hashed records alone give none.
    const KnownHostRecord* found = plain.size() == 1 ? plain.front() : any.size() == 1 ? any.front() : nullptr;
    if (found == nullptr) return std::unexpected(KnownHostsError::of(Kind::ObservationRecordAmbiguous));

    auto history = load_observation_history(known_hosts_path);
    // Every load failure comes here, an oversized or unreadable file as well as a damaged one. The
    // old file is kept under another name instead of being overwritten.
    if (!history) {
        auto moved = quarantine(observation_history_path(known_hosts_path), now);
        if (!moved) return std::unexpected(moved.error());
        history = KnownHostObservationHistory{};
    }
    // Keys of all current records count as live, not just the one observed, so entries for other
    // hosts survive the pruning.
    std::set<std::string> live;
    for (const auto& record : snapshot->records)
        live.insert(observation_key(record));
    std::erase_if(history->records, [&](const auto& entry) { return !live.contains(entry.first); });
    auto [it, inserted] = history->records.try_emplace(observation_key(*found), KnownHostObservation{now, now});
    // An existing span only widens, so a clock set back cannot shorten it: {100, 200} seen at 50
    // becomes {50, 200}, and seen at 150 stays as it was.
    if (!inserted) {
        it->second.first_seen_unix_seconds = std::min(it->second.first_seen_unix_seconds, now);
        it->second.last_seen_unix_seconds = std::max(it->second.last_seen_unix_seconds, now);
    }
    std::string text = serialize_observation_history(*history);
    // The loader reads under the same limit, so a larger file would count as a failed load next
    // time.
    if (text.size() > observation_history_size_limit) {
        return std::unexpected(KnownHostsError::of(Kind::ObservationHistoryTooLarge));
    }
    const auto path = observation_history_path(known_hosts_path);
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return std::unexpected(KnownHostsError::io(ec.message()));
    }
    // With no mode given, the file keeps the owner-only permissions of the temporary file it is
    // made from.
    auto written = detail::replace_file_atomically(path, text);
    if (!written) return std::unexpected(KnownHostsError::io(written.error().message()));
    return {};
}

}  // namespace

// The name is built from the known_hosts file name, so two such files in one folder have separate
// histories. A path ending in a slash has no file name and gets the default one.
std::filesystem::path observation_history_path(const std::filesystem::path& known_hosts_path) {
    std::filesystem::path name = known_hosts_path.filename();
    if (name.empty()) name = "known_hosts";
    name += ".kestrune-observations.json";
    return known_hosts_path.parent_path() / name;
}

std::expected<KnownHostObservationHistory, KnownHostsError> load_observation_history(
    const std::filesystem::path& known_hosts_path) {
    // A link to /dev/zero shows size 0 and never ends: only a regular file
    // is read, and never past the cap.
    const auto text = vorlinth_domain::read_regular_file_if_present(observation_history_path(known_hosts_path),
                                                                    observation_history_size_limit);
    if (!text) {
        if (text.error().too_large_size())
            return std::unexpected(KnownHostsError::of(Kind::ObservationHistoryTooLarge));
        return std::unexpected(KnownHostsError::io(text.error().io_error().message()));
    }
    // An absent file is an empty history, not an error, so a first observation needs no setup.
    if (!*text) return KnownHostObservationHistory{};
    return parse_history(**text);
}

std::string serialize_observation_history(const KnownHostObservationHistory& history) {
    // ordered_json keeps insertion order, so "version" is written ahead of "records".
    ordered_json records = ordered_json::object();
    for (const auto& [key, observation] : history.records) {
        ordered_json entry = ordered_json::object();
        entry["firstSeenUnixSeconds"] = observation.first_seen_unix_seconds;
        entry["lastSeenUnixSeconds"] = observation.last_seen_unix_seconds;
        records[key] = std::move(entry);
    }
    ordered_json root = ordered_json::object();
    root["version"] = history.version;
    root["records"] = std::move(records);
    return root.dump(2) + "\n";
}

void record_host_key_observation(const std::filesystem::path& known_hosts_path, const std::string& host,
                                 std::uint16_t port, const PublicKey& key,
                                 std::optional<std::uint64_t> now_unix_seconds) {
    std::uint64_t now = 0;
    if (now_unix_seconds) {
        now = *now_unix_seconds;
    } else {
        auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
        // A negative count would become a huge number in the unsigned cast below.
        if (since_epoch.count() < 0) {
            detail::logger()->warn("known host observation clock is unavailable: the system clock is before 1970");
            return;
        }
        now = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
    }
    auto result = update_history(known_hosts_path, host, port, key, now);
    if (!result) {
        detail::logger()->warn("known host observation history was not updated: error={} host={} port={}",
                               result.error().message(), host, port);
    }
}

}  // namespace vorlinth_ssh
