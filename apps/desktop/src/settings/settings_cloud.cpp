#include "vorlinth_desktop/settings/settings_cloud.hpp"

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_storage/vault_lock.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_desktop {

SettingsCloudServices default_settings_cloud_services() {
    return {
        .panel = [](ui_toolkit::Ui&, bool) { return std::optional<CloudSyncRequest>{}; },
        .build_configuration = [](const vorlinth_domain::AppData&, const vorlinth_desktop_prefs::UiPrefs&)
            -> std::expected<std::string, std::string> {
            return std::unexpected(std::string("cloud configuration is not available"));
        },
        .import_configuration = [](vorlinth_domain::AppData, vorlinth_desktop_prefs::UiPrefs,
                                   std::string_view) -> std::expected<CloudMerge, std::string> {
            return std::unexpected(std::string("cloud configuration is not available"));
        },
        .send_upload = [](CloudUpload) {},
    };
}

std::optional<std::string> commit_imported_settings(const SettingsCommitWriters& writers,
                                                    const vorlinth_domain::AppData& previous,
                                                    const vorlinth_domain::AppData& imported,
                                                    const vorlinth_desktop_prefs::UiPrefs& prefs) {
    if (auto saved = writers.save_data(imported); !saved) return saved.error();
    auto prefs_saved = writers.save_prefs(prefs);
    if (prefs_saved) return std::nullopt;
    // The rollback's own failure is dropped: this sentence is the one report
    // of a data file that kept the import.
    if (!writers.save_data(previous)) return std::string("Settings save and catalog rollback failed");
    return prefs_saved.error();
}

std::optional<std::string> commit_imported_settings(const vorlinth_storage::VaultHandle& handle,
                                                    const vorlinth_domain::AppData& previous,
                                                    const vorlinth_domain::AppData& imported,
                                                    const vorlinth_desktop_prefs::UiPrefs& prefs) {
    auto lock = vorlinth_storage::lock_vault_file(handle.path());
    if (!lock) return lock.error().message();
    const SettingsCommitWriters writers{
        .save_data = [&handle](const vorlinth_domain::AppData& data) -> std::expected<void, std::string> {
            if (auto saved = vorlinth_storage::save_vault(handle, data); !saved)
                return std::unexpected(saved.error().message());
            return {};
        },
        .save_prefs = [](const vorlinth_desktop_prefs::UiPrefs& next) -> std::expected<void, std::string> {
            if (auto saved = vorlinth_desktop_prefs::save_ui_prefs(next); !saved)
                return std::unexpected(vorlinth_desktop_prefs::prefs_error_user_text(saved.error()));
            return {};
        },
    };
    return commit_imported_settings(writers, previous, imported, prefs);
}

namespace {

ui_toolkit::Id cloud_status_memory_id(ui_toolkit::Id status_id) {
    return status_id.with("vorlinth-cloud-status");
}

void store_cloud_status(ui_toolkit::Context& ctx, ui_toolkit::Id status_id, std::string_view key) {
    ctx.memory().insert(cloud_status_memory_id(status_id), vorlinth_i18n::translate_current(key));
}

// Every reason gives the one failure text: the panel tells the user the
// local state is kept, not why.
bool apply_cloud_configuration(DesktopApp& app, ui_toolkit::Ui& ui, const ApplyFromCloud& request) {
    if (!app.session_registry.sessions.empty() || !app.store) return false;
    auto loaded = vorlinth_storage::load_vault(app.store->handle());
    if (!loaded) return false;
    auto merged = app.settings_cloud.import_configuration(*loaded, app.prefs_snapshot(), request.payload);
    if (!merged) return false;
    if (commit_imported_settings(app.store->handle(), *loaded, merged->data, merged->prefs)) return false;
    app.refresh_vault_view();
    app.apply_prefs(ui, merged->prefs);
    return true;
}

}  // namespace

std::optional<std::string> cloud_status_text(ui_toolkit::Context& ctx, ui_toolkit::Id status_id) {
    if (const auto* text = ctx.memory().get<std::string>(cloud_status_memory_id(status_id))) return *text;
    return std::nullopt;
}

void cloud_sync_panel_callback(DesktopApp& app, CloudPanelEnv& env, ui_toolkit::Ui& ui) {
    if (!app.settings_cloud.panel) return;
    if (auto asked = app.settings_cloud.panel(ui, env.terminals_open)) env.request = std::move(*asked);
}

void run_cloud_sync_request(DesktopApp& app, ui_toolkit::Ui& ui, CloudSyncRequest request) {
    if (const auto* apply = std::get_if<ApplyFromCloud>(&request)) {
        const bool merged = apply_cloud_configuration(app, ui, *apply);
        store_cloud_status(ui.ctx(), apply->status_id, merged ? kCloudMergedText : kCloudFailedText);
        return;
    }
    auto& save = std::get<SaveToCloud>(request);
    std::optional<std::string> payload;
    if (app.store) {
        if (auto loaded = vorlinth_storage::load_vault(app.store->handle())) {
            if (auto built = app.settings_cloud.build_configuration(*loaded, app.prefs_snapshot()))
                payload = std::move(*built);
        }
    }
    if (!payload) {
        store_cloud_status(ui.ctx(), save.status_id, kCloudFailedText);
        return;
    }
    // The account service reports how the upload went.
    app.settings_cloud.send_upload({std::move(save.text), std::move(*payload), save.status_id});
}

}  // namespace vorlinth_desktop
