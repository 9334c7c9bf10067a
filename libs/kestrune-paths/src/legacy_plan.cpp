#include <string>

#include "kestrune_paths/data_home.hpp"
#include "kestrune_paths/legacy_migration.hpp"
#include "path_prefix.hpp"
#include "text_fold.hpp"

namespace kestrune_paths {
namespace {

std::string comparable(const std::filesystem::path& path) {
    std::string text = path.string();
    while (!text.empty() && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
    return fold_lower(text);
}

}  // namespace

bool is_default_data_home(const std::filesystem::path& local_app_data, const Environment& env) {
    auto home = resolve_data_home(env);
    return home && comparable(*home) == comparable(local_app_data);
}

bool is_default_data_home(const std::filesystem::path& local_app_data) {
    return is_default_data_home(local_app_data, Environment::current());
}

std::vector<LegacyPathEntry> legacy_migration_plan(const std::optional<KnownFolders>& known, const Environment& env) {
    if (!known || known->profile.empty() || known->roaming_app_data.empty() || known->local_app_data.empty()) return {};
    if (!is_default_data_home(known->local_app_data, env)) return {};

    std::vector<LegacyPathEntry> plan;
    const auto& local = known->local_app_data;
    const auto& roaming = known->roaming_app_data;
    if (auto kestrune_ssh = product_folders(*known, "MIRQOS", "Kestrune SSH")) {
        plan.push_back({kestrune_ssh->local_data, {}, local});
    }
    if (auto vorlinth = product_folders(*known, "MIRQOS", "VORLINTH")) {
        plan.push_back({vorlinth->roaming_config / file_names::kUiPrefs, file_names::kUiPrefs, roaming});
        plan.push_back({vorlinth->roaming_config / file_names::kUpdateSettings, file_names::kUpdateSettings, roaming});
        plan.push_back({vorlinth->local_cache / file_names::kUpdates, file_names::kUpdates, local});
    }
    if (auto diagnostics = product_folders(*known, "KESTRUNE", "VORLINTH")) {
        plan.push_back({diagnostics->local_data / file_names::kDiagnostics, file_names::kDiagnostics, local});
    }
    return plan;
}

std::vector<LegacyPathEntry> legacy_migration_plan() {
    return legacy_migration_plan(system_known_folders(), Environment::current());
}

std::optional<std::filesystem::path> migrated_file(const std::vector<LegacyPathEntry>& plan,
                                                   const std::filesystem::path& name) {
    const LegacyPathEntry* best = nullptr;
    std::filesystem::path best_rest;
    std::size_t best_depth = 0;
    for (const auto& entry : plan) {
        auto rest = strip_prefix(name, entry.relative);
        if (!rest) continue;
        const std::size_t depth = component_count(entry.relative);
        if (best == nullptr || depth >= best_depth) {
            best = &entry;
            best_rest = std::move(*rest);
            best_depth = depth;
        }
    }
    if (best == nullptr) return std::nullopt;
    return best_rest.empty() ? best->source : best->source / best_rest;
}

}  // namespace kestrune_paths
