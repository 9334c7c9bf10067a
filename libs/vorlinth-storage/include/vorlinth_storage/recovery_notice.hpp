#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>

namespace vorlinth_storage {

// How many records of the main kinds a restored data set holds: what the
// user gets back, told beside the backup's date.
struct RestoredRecords {
    std::size_t hosts = 0;
    std::size_t groups = 0;
    std::size_t identities = 0;
    std::size_t snippets = 0;

    friend bool operator==(const RestoredRecords&, const RestoredRecords&) = default;
};

// What one fall-back to the backup did: the data file that was found damaged
// (or missing) and has been rewritten from the backup, the backup that was
// read, and where the damaged file now lies. `corrupt_path` is empty when the
// data file was missing, so there was nothing to set aside. `backup_saved` is
// when the backup was last written (none when its time could not be read),
// so the user knows which changes the restore cannot have brought back.
struct VaultRecoveryNotice {
    std::filesystem::path data_path;
    std::filesystem::path backup_path;
    std::filesystem::path corrupt_path;
    std::optional<std::chrono::system_clock::time_point> backup_saved{};
    RestoredRecords restored{};

    friend bool operator==(const VaultRecoveryNotice&, const VaultRecoveryNotice&) = default;
};
using BackupRecovery = VaultRecoveryNotice;

}  // namespace vorlinth_storage
