// Applying a sync's preview to the data file.
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/cloud/cloud_page.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_desktop {

namespace vc = vorlinth_cloud;

// Takes the pending preview out of the page state, replays its changes on a fresh read of the data
// file, and stores the updated connection only once that file is saved. Without a preview it does
// nothing.
void apply_cloud_preview(DesktopApp& app) {
    CloudPageState& state = app.cloud_page();
    if (!state.preview) return;
    // Checked while the preview is still in the state, so this exit keeps it for another try. It
    // also guarantees that `front()` below has a vault to return.
    if (!app.store || app.vault_view.vaults.empty()) {
        app.set_status(vorlinth_i18n::translate_current("볼트를 열지 못해 반영할 수 없습니다"), true);
        return;
    }
    CloudPreview preview = std::move(*state.preview);
    state.preview.reset();
    const vc::Connection* stored = find_cloud_connection(state, preview.connection_id);
    // The connection may have gone since the preview was made; the preview, already taken out, is
    // then dropped without a message.
    if (!stored) return;
    // Worked on as a copy, so a failed apply or save leaves the stored connection as it was.
    vc::Connection connection = *stored;
    const vorlinth_domain::Uuid target = app.vault_view.vaults.front().id;
    const vorlinth_storage::VaultHandle& handle = app.store->handle();

    // The lock from before the read until after the write, as every writer
    // of the data file holds it. A failure leaves the file as it was and
    // puts the preview back, picks included.
    std::expected<vc::CloudApplySummary, std::string> outcome = [&]() -> std::expected<vc::CloudApplySummary, std::string> {
        auto lock = vorlinth_storage::acquire_vault_lock(handle);
        if (!lock) return std::unexpected(vorlinth_i18n::user_error_text(lock.error()));
        // Read again under the lock rather than taken from the view's lists, which may be older
        // than the file.
        auto data = vorlinth_storage::load_vault(handle);
        if (!data) return std::unexpected(vorlinth_i18n::user_error_text(data.error()));
        auto applied = vc::apply_cloud_changes({data->vaults, data->groups, data->tags, data->hosts}, connection, target,
                                               preview.changes);
        if (!applied) return std::unexpected(vorlinth_i18n::user_error_text(applied.error()));
        // `data` is given up here; the summary in `applied` is separate and still returned below.
        if (auto saved = vorlinth_storage::save_vault(handle, std::move(*data)); !saved)
            return std::unexpected(vorlinth_i18n::user_error_text(saved.error()));
        return *applied;
    }();
    if (!outcome) {
        app.set_status(std::move(outcome.error()), true);
        state.preview = std::move(preview);
        return;
    }
    // Looked up again by id and written only after the save succeeded, so the connection never
    // runs ahead of the data file.
    if (vc::Connection* current = find_cloud_connection(state, connection.id)) *current = connection;
    save_cloud_connections(app);
    app.refresh_vault_view();
    app.set_status(vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                                "반영했습니다 · 추가 {0} · 이름 {1} · 주소 {2} · 사라짐 {3}",
                                                outcome->added, outcome->renamed, outcome->readdressed,
                                                outcome->vanished),
                   false);
}

}  // namespace vorlinth_desktop
