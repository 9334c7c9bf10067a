#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_domain/records.hpp"

namespace vorlinth_exchange {

using vorlinth_domain::AppData;
using vorlinth_domain::Group;
using vorlinth_domain::Host;
using vorlinth_domain::Identity;
using vorlinth_domain::Uuid;

// The safety limits of every import and export.
inline constexpr std::uint64_t kExchangeFileLimit = 64ull * 1024 * 1024;  // a file of exactly this size passes
inline constexpr std::size_t kExchangeLineLimit = 100'000;
inline constexpr std::size_t kExchangeHostLimit = 10'000;

// An importer's remark about a line or row that was skipped or corrected.
struct ImportNote {
    std::optional<std::uint64_t> line;  // 1-based; none when no single line is meant
    std::string message;
    friend bool operator==(const ImportNote&, const ImportNote&) = default;
};

// What the group-aware importers (CSV and the foreign tools) propose: hosts in
// input order, the new folder groups they need (parents before children) and
// the remarks.
struct ImportPreview {
    std::vector<Host> hosts;
    std::vector<Group> groups;
    std::vector<ImportNote> notes;
};

// What the OpenSSH importer proposes: hosts whose identities and jump chains
// may name entries of this preview.
struct OpenSshImportPreview {
    std::vector<Host> hosts;
    std::vector<Identity> identities;
    std::vector<ImportNote> notes;
};

}  // namespace vorlinth_exchange
