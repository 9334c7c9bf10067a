#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"
#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_storage/vault_handle.hpp"

// What the settings window's cloud panel works with: the panel itself, the
// configuration payload's building and merging, and the account service's
// upload. The cloud screens and the account service are not built yet: the
// defaults are a panel that never asks, a payload that cannot be built or
// merged, and an upload that is dropped (as with no account service running).
namespace vorlinth_desktop {

struct CloudMerge {
    vorlinth_domain::AppData data;
    vorlinth_desktop_prefs::UiPrefs prefs;
};

struct CloudUpload {
    std::string text;
    std::string payload;
    ui_toolkit::Id status_id{};
};

struct SettingsCloudServices {
    std::function<std::optional<CloudSyncRequest>(ui_toolkit::Ui&, bool terminals_open)> panel;
    std::function<std::expected<std::string, std::string>(const vorlinth_domain::AppData&,
                                                          const vorlinth_desktop_prefs::UiPrefs&)>
        build_configuration;
    std::function<std::expected<CloudMerge, std::string>(vorlinth_domain::AppData, vorlinth_desktop_prefs::UiPrefs,
                                                         std::string_view payload)>
        import_configuration;
    std::function<void(CloudUpload)> send_upload;
};

// The stand-ins above.
SettingsCloudServices default_settings_cloud_services();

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

}  // namespace vorlinth_desktop
