/*
 * Keeps telemetry settings as "settings-*.json" files in one folder, where the latest file time
 * marks the current settings. A save prepares the folder, writes a file under a fresh random name,
 * lists the folder, moves the new file's time past the others and then deletes the oldest until
 * two are left. A load lists the same folder, reads the file with the latest time and gives
 * default settings when any step fails.
 */
#include "vorlinth_diagnostics/settings_store.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <vector>

#include "kestrune_paths/app_dirs.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_storage/file_safety.hpp"
#include "vorlinth_storage/settings_file.hpp"

namespace vorlinth_diagnostics {

namespace fs = std::filesystem;

namespace {

struct SettingsFile {
    fs::path path;
    std::optional<fs::file_time_type> modified;
};

// "settings-*.json" entries in listing order; none when the folder cannot be listed.
std::optional<std::vector<SettingsFile>> list_settings_files(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::vector<SettingsFile> files;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return std::nullopt;
        const std::string name = it->path().filename().string();
        if (!name.starts_with("settings-") || !name.ends_with(".json")) continue;
        SettingsFile file{it->path(), std::nullopt};
        // A separate error code, because `ec` belongs to the iteration. A file whose time cannot
        // be read stays in the list without a time.
        std::error_code time_ec;
        auto time = fs::last_write_time(it->path(), time_ec);
        if (!time_ec) file.modified = time;
        files.push_back(std::move(file));
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops before its
    // own check. This one keeps a partial listing from passing as a whole one.
    if (ec) return std::nullopt;
    return files;
}

DiagnosticsResult<fs::path> diagnostics_child_dir(std::string_view child) {
    auto folder = diagnostics_dir();
    if (!folder) return std::unexpected(folder.error());
    return *folder / child;
}

// The file clock ticks coarsely (a few milliseconds on Linux), so saves in
// quick succession can share a time stamp; then "newest" would be decided by
// listing order and a load could return the settings saved before. Moving
// the new file's time past all others keeps the time order the save order.
DiagnosticsResult<void> make_newest(std::vector<SettingsFile>& files, const fs::path& written) {
    SettingsFile* mine = nullptr;
    std::optional<fs::file_time_type> latest_other;
    for (auto& file : files) {
        if (file.path == written)
            mine = &file;
        else if (file.modified && (!latest_other || *file.modified > *latest_other))
            latest_other = file.modified;
    }
    // The file just written has to appear in the listing; without it the order cannot be vouched
    // for.
    if (mine == nullptr) return std::unexpected(DiagnosticsError::Io);
    // A tie counts as not newest. If this file and another both carry 10.000000 s, this one is set
    // to 10.000001 s.
    if (latest_other && (!mine->modified || *mine->modified <= *latest_other)) {
        const auto later = *latest_other + std::chrono::microseconds(1);
        std::error_code ec;
        fs::last_write_time(written, later, ec);
        if (ec) return std::unexpected(DiagnosticsError::Io);
        // The caller sorts this same list without reading the folder again, so the entry must
        // carry the new time too.
        mine->modified = later;
    }
    return {};
}

}  // namespace

DiagnosticsResult<fs::path> diagnostics_settings_dir() {
    return diagnostics_child_dir("settings");
}
DiagnosticsResult<fs::path> diagnostics_queue_dir() {
    return diagnostics_child_dir("queue");
}

DiagnosticsResult<void> prepare_diagnostics_folder(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) return std::unexpected(DiagnosticsError::Io);
        return {};
    }
    // lstat does not follow a link in the last path component, so a symbolic link to a directory
    // is refused here although stat accepted it.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::unexpected(DiagnosticsError::Io);
    return {};
}

DiagnosticsResult<void> write_diagnostics_file_atomic(const fs::path& folder, std::string_view name,
                                                      std::string_view bytes) {
    if (!vorlinth_storage::write_file_atomic(folder / name, bytes)) return std::unexpected(DiagnosticsError::Io);
    return {};
}

TelemetrySettings load_latest_telemetry_settings(const fs::path& folder) {
    auto files = list_settings_files(folder);
    if (!files || files->empty()) return {};
    const SettingsFile* pick = nullptr;
    for (const auto& file : *files) {
        // With `>=` the last listed of several equal times wins. A pick without a time gives way
        // to whichever file comes next.
        if (pick == nullptr || !pick->modified || (file.modified && *file.modified >= *pick->modified)) pick = &file;
    }
    auto bytes =
        vorlinth_storage::read_file_limited(pick->path, vorlinth_storage::kSettingsSizeLimit, "diagnostics settings");
    if (!bytes) return {};
    auto settings = read_settings(*bytes);
    if (!settings) return {};
    return *settings;
}

DiagnosticsResult<void> save_telemetry_settings(const fs::path& folder, const TelemetrySettings& settings) {
    if (auto ready = prepare_diagnostics_folder(folder); !ready) return ready;
    auto text = encode_settings(settings);
    // Encoding comes before the write, so settings that cannot be encoded leave no new file
    // behind.
    if (!text) return std::unexpected(text.error());
    const std::string name = "settings-" + vorlinth_domain::Uuid::new_v4().hyphenated() + ".json";
    if (auto written = write_diagnostics_file_atomic(folder, name, *text); !written) return written;

    auto files = list_settings_files(folder);
    if (!files) return std::unexpected(DiagnosticsError::Io);
    if (auto ordered = make_newest(*files, folder / name); !ordered) return ordered;
    std::stable_sort(files->begin(), files->end(), [](const SettingsFile& a, const SettingsFile& b) {
        // Files without a time sort first and are deleted first. The sort is stable, so equal
        // times keep listing order, in line with the `>=` in the load.
        if (!a.modified || !b.modified) return !a.modified && b.modified;
        return *a.modified < *b.modified;
    });
    // Keeps the last two entries: with five files, indexes 0 to 2 go. Adding 2 to `i` avoids the
    // unsigned wrap that `size() - 2` would give for a single file.
    for (std::size_t i = 0; i + 2 < files->size(); ++i) {
        std::error_code ec;
        // A file that is already gone also counts as an error. The new settings are on disk by
        // then, so an error here does not mean they were not written.
        if (!fs::remove((*files)[i].path, ec) || ec) return std::unexpected(DiagnosticsError::Io);
    }
    return {};
}

DiagnosticsResult<fs::path> diagnostics_dir() {
    const auto* dirs = kestrune_paths::shared_app_dirs();
    if (dirs == nullptr) return std::unexpected(DiagnosticsError::Io);
    return dirs->file_path("diagnostics-v2");
}

}  // namespace vorlinth_diagnostics
