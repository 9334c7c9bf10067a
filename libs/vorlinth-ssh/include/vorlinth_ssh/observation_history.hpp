#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <string>

#include "vorlinth_ssh/known_hosts.hpp"
#include "vorlinth_ssh/public_key.hpp"

namespace vorlinth_ssh {

inline constexpr std::size_t observation_history_size_limit = 2 * 1024 * 1024;
inline constexpr std::size_t observation_history_record_limit = 10000;

struct KnownHostObservation {
    std::uint64_t first_seen_unix_seconds = 0;
    std::uint64_t last_seen_unix_seconds = 0;
};

// When each trusted known_hosts entry's key was first and last presented,
// by observation key.
struct KnownHostObservationHistory {
    std::uint32_t version = 1;
    std::map<std::string, KnownHostObservation> records;
};

// "<known_hosts>.kestrune-observations.json" in the same folder.
std::filesystem::path observation_history_path(const std::filesystem::path& known_hosts_path);
// An empty history when the file does not exist.
std::expected<KnownHostObservationHistory, KnownHostsError> load_observation_history(
    const std::filesystem::path& known_hosts_path);
// The JSON text of a history (two-space indentation, final line feed).
std::string serialize_observation_history(const KnownHostObservationHistory& history);

// Notes that `key`, which the file records for host and port, was presented
// now. The caller holds the known_hosts file lock. Never fails: problems are
// logged as warnings and the connection goes on. `now_unix_seconds` is read
// from the system clock when absent.
void record_host_key_observation(const std::filesystem::path& known_hosts_path, const std::string& host,
                                 std::uint16_t port, const PublicKey& key,
                                 std::optional<std::uint64_t> now_unix_seconds = std::nullopt);

}  // namespace vorlinth_ssh
