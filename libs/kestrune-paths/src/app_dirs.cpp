/*
 * Works out where the user's files live and answers path lookups from one stored record.
 * shared_app_dirs builds that record once through build_app_dirs, which resolves the data folder,
 * plans the legacy moves, runs prepare_data_dir and hands the messages to the sink. Lookups use
 * the stored outcome and plan, so a later change of the environment does not shift them.
 */
#include "kestrune_paths/app_dirs.hpp"

#include <mutex>

#include "kestrune_paths/file_tree.hpp"

namespace kestrune_paths {

std::optional<std::filesystem::path> AppDirs::migrated_file(const std::filesystem::path& name) const {
    return kestrune_paths::migrated_file(legacy_plan, name);
}

std::filesystem::path AppDirs::file_path(const std::filesystem::path& name) const {
    if (migration.kind == MigrationOutcome::Kind::KeptLegacy) {
        // An entry whose `relative` is "vault.json" sends that name to its legacy source; a name
        // without an entry falls through to the data folder.
        if (auto legacy = migrated_file(name)) return *legacy;
    }
    return path_in(data_dir, name);
}

MigrationReport prepare_data_dir(const std::filesystem::path& data_dir, std::vector<LegacyPathEntry> plan,
                                 const Environment& env, const MigrationHooks& hooks) {
    if (env.non_empty(kDataHomeVariable)) {
        // A folder that cannot be made shows up as the real error of the first
        // write into it.
        (void)create_private_dirs(data_dir);
        return {.outcome = {MigrationOutcome::Kind::ExplicitHome}, .plan = {}, .messages = {}};
    }
    return migrate_legacy_folders(data_dir, std::move(plan), hooks);
}

std::optional<AppDirs> build_app_dirs(const Environment& env, const std::optional<KnownFolders>& known,
                                      const MigrationHooks& hooks, const MigrationMessageSink& sink) {
    auto data_dir = product_data_dir(kProductFolder, env);
    if (!data_dir) return std::nullopt;
    MigrationReport report = prepare_data_dir(*data_dir, legacy_migration_plan(known, env), env, hooks);
    if (sink) {
        for (const auto& message : report.messages)
            sink(message);
    }
    return AppDirs{
        .migration = report.outcome,
        .data_dir = std::move(*data_dir),
        .legacy_plan = std::move(report.plan),
        .messages = std::move(report.messages),
    };
}

namespace {

std::mutex sink_mutex;
// Callers hold sink_mutex for as long as they use the returned reference.
MigrationMessageSink& installed_sink() {
    static MigrationMessageSink sink;
    return sink;
}

}  // namespace

void set_migration_message_sink(MigrationMessageSink sink) {
    std::lock_guard lock(sink_mutex);
    installed_sink() = std::move(sink);
}

const AppDirs* shared_app_dirs() {
    // Built once, under the guard of a function-local static: callers that
    // arrive meanwhile wait and then see the same record.
    static const std::optional<AppDirs> dirs = [] {
        MigrationMessageSink sink;
        {
            // The lock covers just this copy, so a sink that calls set_migration_message_sink does
            // not deadlock. A sink must not call shared_app_dirs, whose static is still being
            // initialised while the messages are delivered.
            std::lock_guard lock(sink_mutex);
            sink = installed_sink();
        }
        return build_app_dirs(Environment::current(), system_known_folders(), {}, sink);
    }();
    return dirs ? &*dirs : nullptr;
}

}  // namespace kestrune_paths
