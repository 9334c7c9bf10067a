#include "vorlinth_storage/settings_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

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

// Whether the write of `backup` failed because it is another user's file,
// whose replacement this process may not give them (a save keeps the owner
// of what it replaces): then nothing but removing or moving that backup
// lets the save go on, and the person is told so rather than to save as
// its owner.
bool refused_for_anothers_backup(const StorageError& failure, const std::filesystem::path& backup) {
    const auto* io = failure.get_if<StorageError::Io>();
    if (io == nullptr || io->error.code != std::errc::operation_not_permitted) return false;
    struct stat st {};
    return ::lstat(backup.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid != ::geteuid();
}

}  // namespace

std::expected<std::optional<SettingsFound>, StorageError> load_settings(const std::filesystem::path& path,
                                                                        const SettingsParser& parse,
                                                                        const SettingsDistruster& distrust) {
    auto main = read_file_judged(path, kSettingsSizeLimit, kSettingsEntity);
    bool main_missing = false;
    std::optional<StorageError> main_error;
    if (main) {
        auto failure = parse(main->bytes);
        if (!failure) {
            SettingsFound found{.untrusted = std::move(main->trust.problem), .restored = std::nullopt};
            if (found.untrusted && distrust) {
                if (auto distrusted = distrust(); !distrusted)
                    return std::unexpected(invalid_data(std::move(distrusted.error()), path));
            }
            return found;
        }
        main_error = invalid_data(std::move(*failure), path);
    } else if (is_oversized(main.error())) {
        main_error = main.error();
    } else if (is_not_found(main.error())) {
        if (!exists_quietly(backup_path(path))) return std::optional<SettingsFound>{};
        main_missing = true;
        main_error = main.error();
    } else {
        return std::unexpected(main.error());
    }

    const std::filesystem::path backup = backup_path(path);
    auto backup_read = read_file_judged(backup, kSettingsSizeLimit, kSettingsBackupEntity);
    if (!backup_read || parse(backup_read->bytes)) return std::unexpected(std::move(*main_error));
    SettingsFound found{.untrusted = std::move(backup_read->trust.problem), .restored = std::nullopt};
    // What the restore writes: the backup's bytes, or, when someone else
    // could have written them, what the caller makes of them: the file the
    // restore leaves is this user's own, and trusted from then on.
    std::string restoring = std::move(backup_read->bytes);
    if (found.untrusted && distrust) {
        auto distrusted = distrust();
        if (!distrusted) return std::unexpected(invalid_data(std::move(distrusted.error()), backup));
        restoring = std::move(*distrusted);
    }
    // Looked at before the restore, which leaves the backup as it is.
    const auto backup_saved = modification_time(backup);

    if (main_missing) {
        if (auto written = write_file_atomic(path, restoring); !written) return std::unexpected(written.error());
        found.restored = BackupRecovery{path, backup, {}, backup_saved};
        return found;
    }
    auto set_aside = quarantine_corrupt_file(path, backup, restoring);
    if (!set_aside) return std::unexpected(set_aside.error());
    set_aside->backup_saved = backup_saved;
    found.restored = std::move(*set_aside);
    return found;
}

std::expected<std::optional<std::filesystem::path>, StorageError> save_settings(const std::filesystem::path& path,
                                                                                std::string_view bytes,
                                                                                const SettingsParser& parse) {
    using SetAside = std::optional<std::filesystem::path>;
    if (bytes.size() > kSettingsSizeLimit) {
        return std::unexpected(too_large(kSettingsEntity, bytes.size(), kSettingsSizeLimit, path));
    }
    if (auto failure = parse(bytes)) return std::unexpected(invalid_data(std::move(*failure), path));

    auto current = read_file_judged(path, kSettingsSizeLimit, kSettingsEntity);
    if (!current && is_not_found(current.error())) {
        if (auto written = write_file_atomic(path, bytes); !written) return std::unexpected(written.error());
        return SetAside{};
    }
    if (!current && !is_oversized(current.error())) return std::unexpected(current.error());
    if (!current || parse(current->bytes)) {
        // The current file is damaged or oversized: keep it aside rather than
        // overwrite it or refuse every save from now on; the backup keeps the
        // last good content.
        auto set_aside = quarantine_corrupt_file(path, backup_path(path), bytes);
        if (!set_aside) return std::unexpected(set_aside.error());
        return SetAside{set_aside->corrupt_path};
    }
    // What someone else could have written is no good content of this
    // user's: kept as the backup it would come back, as this user's own file,
    // the next time the file is damaged or missing. The new bytes stand in.
    const std::string_view previous = current->trust.trusted() ? std::string_view(current->bytes) : bytes;
    const std::filesystem::path backup = backup_path(path);
    if (auto backed_up = write_file_atomic(backup, previous); !backed_up) {
        if (refused_for_anothers_backup(backed_up.error(), backup))
            return std::unexpected(StorageError::backup_of_another_user(backup).with_file(path));
        return std::unexpected(backed_up.error());
    }
    if (auto written = write_file_atomic(path, bytes); !written) return std::unexpected(written.error());
    return SetAside{};
}

}  // namespace vorlinth_storage::detail
