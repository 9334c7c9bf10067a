#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "kestrune_paths/environment.hpp"
#include "kestrune_paths/known_folders.hpp"

namespace kestrune_paths {

// One item that an earlier version kept elsewhere and that belongs in the data
// folder.
struct LegacyPathEntry {
    std::filesystem::path source;               // absolute path of the legacy file or folder
    std::filesystem::path relative;             // its place in the data folder; empty: the data folder itself
    std::optional<std::filesystem::path> root;  // emptied parents are removed up to, not including, this

    // Removes the now empty folders above `source`, from its parent upward,
    // stopping at `root`, outside `root`, or at a folder that cannot be removed.
    // Without a root nothing is removed.
    void remove_empty_parents() const;

    bool operator==(const LegacyPathEntry&) const = default;
};

enum class MigrationAction : std::uint8_t { Renamed = 0, Copied = 1 };
std::string_view to_string(MigrationAction action);

// One completed move, kept for the rollback and the finishing step.
struct MovedItem {
    std::filesystem::path source;  // the path actually moved
    std::size_t entry_index = 0;   // its entry in the plan
    MigrationAction action = MigrationAction::Renamed;
    bool redirected = false;  // found inside the data folder after an earlier whole-folder move
};

struct MigrationOutcome {
    enum class Kind : std::uint8_t {
        ExplicitHome = 0,        // the data home was chosen by KESTRUNE_DATA_HOME; no migration
        AlreadyPresent = 1,      // the data folder existed; nothing was done
        NothingToMigrate = 2,    // no legacy item needed moving; the data folder was created
        Migrated = 3,            // every item moved (`renamed` and `copied` count them)
        KeptLegacy = 4,          // a move failed and every move was undone; legacy places stay in use
        RollbackIncomplete = 5,  // a move failed and an undo failed too; the data folder is used
    };
    Kind kind = Kind::AlreadyPresent;
    std::uint64_t renamed = 0;
    std::uint64_t copied = 0;

    bool operator==(const MigrationOutcome&) const = default;
};
std::string_view to_string(MigrationOutcome::Kind kind);

struct MigrationReport {
    MigrationOutcome outcome;
    std::vector<LegacyPathEntry> plan;
    std::vector<std::string> messages;  // in the order produced
};

// The file-system steps the migration lets tests replace, to stand in for
// failures a test folder cannot produce (a move across volumes, a rename
// refused by the system). Unset members use the real call.
struct MigrationHooks {
    std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)> rename;
};

// The plan of the items of earlier versions, in the fixed order. Empty when
// the known folders are absent or the data home is not the default one.
std::vector<LegacyPathEntry> legacy_migration_plan(const std::optional<KnownFolders>& known, const Environment& env);
std::vector<LegacyPathEntry> legacy_migration_plan();

// Whether the resolved data home is the Local AppData folder, compared as text
// without trailing separators and in lower case.
bool is_default_data_home(const std::filesystem::path& local_app_data, const Environment& env);
bool is_default_data_home(const std::filesystem::path& local_app_data);

// Moves the plan's items into `target` once, when it does not exist yet; on a
// failed move, undoes what moved. Problems are messages, never errors. Writes
// the messages to "path-migration.log".
MigrationReport migrate_legacy_folders(const std::filesystem::path& target, std::vector<LegacyPathEntry> plan,
                                       const MigrationHooks& hooks = {});

// The legacy place of a name relative to the data folder: the entry whose
// `relative` is the longest leading part of the name (the later one on a tie).
std::optional<std::filesystem::path> migrated_file(const std::vector<LegacyPathEntry>& plan,
                                                   const std::filesystem::path& name);

}  // namespace kestrune_paths
