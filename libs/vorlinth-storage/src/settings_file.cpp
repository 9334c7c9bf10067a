#include "vorlinth_storage/settings_file.hpp"

#include <sys/stat.h>

#include "file_times.hpp"
#include "posix/observed_read.hpp"
#include "storage_errors.hpp"
#include "vorlinth_storage/companion_paths.hpp"
#include "vorlinth_storage/file_safety.hpp"

namespace vorlinth_storage::detail {
namespace {

constexpr std::string_view kSettingsEntity = "settings";
constexpr std::string_view kSettingsBackupEntity = "settings backup";

// A file over the size limit can never be read again, so it counts as
// damaged: set aside rather than left to block every save.
bool is_oversized(const StorageError& error) {
    return error.kind() == StorageError::Kind::FileTooLarge;
}

bool exists_quietly(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::expected<bool, StorageError> load_settings(const std::filesystem::path& path, const SettingsParser& parse,
                                                std::optional<BackupRecovery>* restored) {
    auto main = read_file_limited(path, kSettingsSizeLimit, kSettingsEntity);
    bool main_missing = false;
    std::optional<StorageError> main_error;
    if (main) {
        auto failure = parse(*main);
        if (!failure) return true;
        main_error = invalid_data(std::move(*failure), path);
    } else if (is_oversized(main.error())) {
        main_error = main.error();
    } else if (is_not_found(main.error())) {
        if (!exists_quietly(backup_path(path))) return false;
        main_missing = true;
        main_error = main.error();
    } else {
        return std::unexpected(main.error());
    }

    const std::filesystem::path backup = backup_path(path);
    auto backup_bytes = read_file_limited(backup, kSettingsSizeLimit, kSettingsBackupEntity);
    if (!backup_bytes || parse(*backup_bytes)) return std::unexpected(std::move(*main_error));
    // Looked at before the restore, which leaves the backup as it is.
    const auto backup_saved = modification_time(backup);

    if (main_missing) {
        if (auto written = write_file_atomic(path, *backup_bytes); !written) return std::unexpected(written.error());
        if (restored) *restored = BackupRecovery{path, backup, {}, backup_saved};
        return true;
    }
    auto set_aside = quarantine_corrupt_file(path, backup, *backup_bytes);
    if (!set_aside) return std::unexpected(set_aside.error());
    if (restored) {
        set_aside->backup_saved = backup_saved;
        *restored = std::move(*set_aside);
    }
    return true;
}

std::expected<std::optional<std::filesystem::path>, StorageError> save_settings(const std::filesystem::path& path,
                                                                                std::string_view bytes,
                                                                                const SettingsParser& parse) {
    using SetAside = std::optional<std::filesystem::path>;
    if (bytes.size() > kSettingsSizeLimit) {
        return std::unexpected(too_large(kSettingsEntity, bytes.size(), kSettingsSizeLimit, path));
    }
    if (auto failure = parse(bytes)) return std::unexpected(invalid_data(std::move(*failure), path));

    auto current = read_file_limited(path, kSettingsSizeLimit, kSettingsEntity);
    if (!current && is_not_found(current.error())) {
        if (auto written = write_file_atomic(path, bytes); !written) return std::unexpected(written.error());
        return SetAside{};
    }
    if (!current && !is_oversized(current.error())) return std::unexpected(current.error());
    if (!current || parse(*current)) {
        // The current file is damaged or oversized: keep it aside rather than
        // overwrite it or refuse every save from now on; the backup keeps the
        // last good content.
        auto set_aside = quarantine_corrupt_file(path, backup_path(path), bytes);
        if (!set_aside) return std::unexpected(set_aside.error());
        return SetAside{set_aside->corrupt_path};
    }
    if (auto backed_up = write_file_atomic(backup_path(path), *current); !backed_up) {
        return std::unexpected(backed_up.error());
    }
    if (auto written = write_file_atomic(path, bytes); !written) return std::unexpected(written.error());
    return SetAside{};
}

}  // namespace vorlinth_storage::detail
