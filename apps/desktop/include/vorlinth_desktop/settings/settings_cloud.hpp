#pragma once

#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_desktop_prefs/ui_prefs.hpp"
#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_storage/vault_handle.hpp"

// Committing what the settings window imports: a settings file's payload or
// the account's cloud configuration, both of which change the data file and
// the preferences at once.
namespace vorlinth_desktop {

// The two stores an imported settings payload changes: the data file and
// the preferences. Each answers with its failure's text.
struct SettingsCommitWriters {
    std::function<std::expected<void, std::string>(const vorlinth_domain::AppData&)> save_data;
    std::function<std::expected<void, std::string>(const vorlinth_desktop_prefs::UiPrefs&)> save_prefs;
};

// Writes the imported data set, then the preferences; when the preferences
// fail, the data set of before goes back, so that the data file never keeps
// an import whose preferences did not stick. The error's text, or none.
std::optional<std::string> commit_imported_settings(const SettingsCommitWriters& writers,
                                                    const vorlinth_domain::AppData& previous,
                                                    const vorlinth_domain::AppData& imported,
                                                    const vorlinth_desktop_prefs::UiPrefs& prefs);

// The same on the data file of `handle` and "ui.json", holding the data
// file's lock from the first write to the last.
std::optional<std::string> commit_imported_settings(const vorlinth_storage::VaultHandle& handle,
                                                    const vorlinth_domain::AppData& previous,
                                                    const vorlinth_domain::AppData& imported,
                                                    const vorlinth_desktop_prefs::UiPrefs& prefs);

// Merges a cloud configuration into the data file and the preferences:
// loads the data file, imports the payload into it and `current`, and
// commits both, holding the data file's lock throughout. The merged
// preferences, or the failure's text; nothing is changed on failure.
std::expected<vorlinth_desktop_prefs::UiPrefs, std::string> merge_cloud_configuration(
    const vorlinth_storage::VaultHandle& handle, const vorlinth_desktop_prefs::UiPrefs& current,
    const nlohmann::json& payload);

}  // namespace vorlinth_desktop
