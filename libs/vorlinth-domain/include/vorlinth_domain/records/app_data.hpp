#pragma once

#include <cstdint>
#include <vector>

#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/records/vault_records.hpp"

namespace vorlinth_domain {

// The version of the data layout that this build reads and writes.
inline constexpr std::uint32_t kCurrentSchemaVersion = 25;

// All stored data: the flat lists of every vault's entities, each naming its
// vault. A default value is the empty data set of a new data file.
struct AppData {
    std::uint32_t schema_version = kCurrentSchemaVersion;
    std::vector<Vault> vaults;
    std::vector<Group> groups;
    std::vector<Tag> tags;
    std::vector<Host> hosts;
    std::vector<Identity> identities;
    std::vector<ForwardRule> forwards;
    std::vector<SnippetPackage> snippet_packages;
    std::vector<Snippet> snippets;
    SessionLogSettings session_log_settings;
    std::vector<SessionLog> session_logs;
    std::vector<RecentHost> recent_hosts;

    friend bool operator==(const AppData&, const AppData&) = default;
};

}  // namespace vorlinth_domain
