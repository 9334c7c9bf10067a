#pragma once

#include <string_view>
#include <unordered_set>
#include <vector>

#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_storage/storage_error.hpp"

namespace vorlinth_storage {

// A data file's content brought up to the current layout and checked.
struct MigratedVault {
    vorlinth_domain::AppData data;
    // True when `data` differs from what the bytes held, so the file must be
    // rewritten: an older schema, or a recent-host list that needed tidying.
    bool changed = false;
};

// The schema version this build reads and writes; versions 1 to 25 are read.
inline constexpr std::uint32_t kSupportedSchemaVersion = vorlinth_domain::kCurrentSchemaVersion;

// Parses a data file (or its backup), migrates older schemas, runs every load
// check and tidies the recent hosts. `InvalidData` for bytes that are not a
// data file, `UnsupportedSchema` for a version outside 1 to 25, `InvalidDomain`
// with the first failed check. Pure: touches no file.
StorageResult<MigratedVault> parse_and_migrate_vault(std::string_view bytes);

// The ids of all hosts, in any vault.
std::unordered_set<vorlinth_domain::Uuid> collect_host_ids(const std::vector<vorlinth_domain::Host>& hosts);

// The most recent-host entries a data file keeps.
inline constexpr std::size_t kMaxRecentHosts = 20;

}  // namespace vorlinth_storage
