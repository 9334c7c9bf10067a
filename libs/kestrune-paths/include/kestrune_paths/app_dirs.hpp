#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_paths/data_home.hpp"
#include "kestrune_paths/environment.hpp"
#include "kestrune_paths/known_folders.hpp"
#include "kestrune_paths/legacy_migration.hpp"

namespace kestrune_paths {

// Where this process keeps the user's files. Built once, then read-only.
struct AppDirs {
    MigrationOutcome migration;
    std::filesystem::path data_dir;
    std::vector<LegacyPathEntry> legacy_plan;  // empty when the data home was given explicitly
    std::vector<std::string> messages;         // what the migration step reported

    // The path of a file or folder of the data folder ("vault.json",
    // "diagnostics-v2"; empty: the data folder). While the legacy folders are
    // kept in use, a name they cover resolves there instead.
    std::filesystem::path file_path(const std::filesystem::path& name) const;
    // The legacy place of a name, from the plan.
    std::optional<std::filesystem::path> migrated_file(const std::filesystem::path& name) const;
};

// Readies the data folder: with KESTRUNE_DATA_HOME set, creates it (errors
// ignored) and never migrates; otherwise runs the legacy migration.
MigrationReport prepare_data_dir(const std::filesystem::path& data_dir, std::vector<LegacyPathEntry> plan,
                                 const Environment& env, const MigrationHooks& hooks = {});

// Receives each message of the migration step, in order, to show it the way
// the program shows such notes (its log, or a line on standard error). This
// library never prints them itself.
using MigrationMessageSink = std::function<void(std::string_view message)>;

// Builds the record from the given environment and known folders, running the
// migration and handing its messages to `sink`; absent when there is no data
// home (then nothing else happens).
std::optional<AppDirs> build_app_dirs(const Environment& env, const std::optional<KnownFolders>& known,
                                      const MigrationHooks& hooks = {}, const MigrationMessageSink& sink = {});

// The sink of the process-wide record's messages. A program sets it at start,
// before anything reads the record; unset, the messages are only kept in it.
void set_migration_message_sink(MigrationMessageSink sink);

// The process-wide record, built by the first call (which also migrates legacy
// folders and hands each message to the program's sink); later calls return
// the same record, or null when there was no data home, whatever the
// environment says by then. Safe from any thread.
const AppDirs* shared_app_dirs();

}  // namespace kestrune_paths
