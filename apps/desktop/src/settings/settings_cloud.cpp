#include "vorlinth_desktop/settings/settings_cloud.hpp"

#include "kestrune_ui_kit/account/account_service.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/cloud_settings/cloud_configuration.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_storage/vault_lock.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_desktop {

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

std::expected<vorlinth_desktop_prefs::UiPrefs, std::string> merge_cloud_configuration(
    const vorlinth_storage::VaultHandle& handle, const vorlinth_desktop_prefs::UiPrefs& current,
    const nlohmann::json& payload) {
    // Held from the load to the end of the save or its rollback, so that a
    // change the console program makes meanwhile is neither lost under the
    // merge nor overwritten by the rollback.
    auto lock = vorlinth_storage::acquire_vault_lock(handle);
    if (!lock) return std::unexpected(lock.error().message());
    auto loaded = vorlinth_storage::load_vault(handle);
    if (!loaded) return std::unexpected(loaded.error().message());
    auto imported = import_cloud_configuration(*loaded, current, payload);
    if (!imported) return std::unexpected(imported.error());
    if (auto failed = commit_imported_settings(handle, *loaded, imported->data, imported->prefs))
        return std::unexpected(*failed);
    return std::move(imported->prefs);
}

namespace {

namespace cloud_account = kestrune_ui_kit::account;

void store_cloud_outcome(ui_toolkit::Context& ctx, ui_toolkit::Id status_id, std::string_view key) {
    store_cloud_sync_status(ctx, status_id, vorlinth_i18n::translate_current(key));
}

// Every reason gives the one failure text: the panel tells the user the
// local state is kept, not why.
bool apply_cloud_configuration(DesktopApp& app, ui_toolkit::Ui& ui, const CloudSyncAction::Apply& apply) {
    if (!app.session_registry.sessions.empty() || !app.store) return false;
    // The merge writes "ui.json" itself: a save still on its way must not
    // land after it.
    app.prefs_writer.wait();
    auto merged = merge_cloud_configuration(app.store->handle(), app.prefs_snapshot(), apply.payload);
    // Read again whether or not the merge held: a rollback rewrote the file.
    app.refresh_vault_view();
    if (!merged) return false;
    app.apply_prefs(ui, *merged);
    return true;
}

void save_cloud_configuration(DesktopApp& app, ui_toolkit::Ui& ui, CloudSyncAction::Save save) {
    std::optional<nlohmann::json> configuration;
    if (app.store) {
        if (auto loaded = vorlinth_storage::load_vault(app.store->handle())) {
            if (auto built = build_cloud_configuration(*loaded, app.prefs_snapshot()))
                configuration = std::move(*built);
        }
    }
    if (!configuration) {
        store_cloud_outcome(ui.ctx(), save.status_id, kCloudFailedText);
        return;
    }
    // The account service reports how the upload went, through its snapshot.
    cloud_account::AccountService::send(
        ui.ctx(), cloud_account::AccountCommand{cloud_account::AccountCommand::PushSettings{
                      std::move(save.user_id), save.base_revision, std::move(*configuration)}});
}

}  // namespace

void cloud_sync_panel_callback(CloudPanelEnv& env, ui_toolkit::Ui& ui) {
    if (auto asked = show_cloud_sync_panel(ui, env.terminals_open); !asked.is_none()) env.action = std::move(asked);
}

void run_cloud_sync_action(DesktopApp& app, ui_toolkit::Ui& ui, CloudSyncAction action) {
    if (auto* apply = std::get_if<CloudSyncAction::Apply>(&action.kind)) {
        const bool merged = apply_cloud_configuration(app, ui, *apply);
        store_cloud_outcome(ui.ctx(), apply->status_id, merged ? kCloudMergedText : kCloudFailedText);
        return;
    }
    if (auto* save = std::get_if<CloudSyncAction::Save>(&action.kind))
        save_cloud_configuration(app, ui, std::move(*save));
}

}  // namespace vorlinth_desktop
