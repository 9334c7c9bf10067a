#pragma once

#include <filesystem>

namespace vorlinth_storage {

// What one fall-back to the backup did: the data file that was found damaged
// (or missing) and has been rewritten from the backup, the backup that was
// read, and where the damaged file now lies. `corrupt_path` is empty when the
// data file was missing, so there was nothing to set aside.
struct VaultRecoveryNotice {
    std::filesystem::path data_path;
    std::filesystem::path backup_path;
    std::filesystem::path corrupt_path;

    friend bool operator==(const VaultRecoveryNotice&, const VaultRecoveryNotice&) = default;
};
using BackupRecovery = VaultRecoveryNotice;

}  // namespace vorlinth_storage
