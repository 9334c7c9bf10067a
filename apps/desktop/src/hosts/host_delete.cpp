// Deleting a host from the data file after the user confirmed it, with its
// stored passwords, and forgetting what the preferences kept for it.
#include "vorlinth_desktop/hosts/host_delete.hpp"

#include <algorithm>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/refusal_text.hpp"
#include "vorlinth_desktop/dialogs/info_dialogs.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/record_removal.hpp"

namespace vorlinth_desktop {
namespace {

void release_keyboard_focus(ui_toolkit::Ui& ui) {
    if (const auto focused = ui.focused()) ui.surrender_focus(*focused);
}

const vorlinth_vault_service::Host* loaded_host(const DesktopApp& app, const vorlinth_domain::Uuid& id) {
    const auto& hosts = app.vault_view.hosts;
    const auto found = std::find_if(hosts.begin(), hosts.end(), [&](const auto& host) { return host.id == id; });
    return found == hosts.end() ? nullptr : &*found;
}

// The host's font, theme catalogue and remembered system go with it, saved
// at once so a later host reusing nothing of it starts clean.
void forget_host_prefs(DesktopApp& app, const vorlinth_domain::Uuid& id) {
    auto& terminal = app.session_registry.terminal;
    terminal.host_fonts.erase(id);
    terminal.host_theme_catalogs.erase(id);
    terminal.host_os.erase(id);
    app.save_prefs();
}

void delete_requested_host(DesktopApp& app, ui_toolkit::Ui& ui) {
    const auto id = app.pending_host_delete->host_id;
    // Its stored passwords go first: a credential store that refuses keeps
    // the host, so no password is left behind without it.
    const auto secrets = session_runtime_context(app).secrets;
    auto deleted = vorlinth_sessions::remove_host(*app.store, *secrets, id.hyphenated(),
                                                  vorlinth_sessions::UnreachableStore::HoldsNothing);
    if (!deleted) {
        std::string text = refusal_text(deleted.error());
        app.set_status(text, true);
        app.pending_host_delete->error = std::move(text);
        return;
    }
    if (app.selected_host == id) app.selected_host.reset();
    forget_host_prefs(app, id);
    app.pending_host_delete.reset();
    app.set_status(std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "호스트를 삭제했습니다")),
                   false);
    app.refresh_vault_view();
    release_keyboard_focus(ui);
}

}  // namespace

bool request_host_delete(DesktopApp& app, const vorlinth_domain::Uuid& host) {
    if (app.any_modal_open() || !loaded_host(app, host)) return false;
    app.pending_host_delete = HostDeleteRequest{.host_id = host};
    return true;
}

void show_host_delete_confirm(ui_toolkit::Ui& ui, DesktopApp& app) {
    if (!app.pending_host_delete) return;
    const auto* host = loaded_host(app, app.pending_host_delete->host_id);
    if (!host) {
        app.pending_host_delete.reset();
        release_keyboard_focus(ui);
        return;
    }
    const std::string name = host->name;
    switch (dialogs::host_delete_modal(ui, name, app.pending_host_delete->error, app.store.has_value())) {
        case dialogs::ConfirmAnswer::Confirm:
            delete_requested_host(app, ui);
            break;
        case dialogs::ConfirmAnswer::Cancel:
            app.pending_host_delete.reset();
            release_keyboard_focus(ui);
            break;
        case dialogs::ConfirmAnswer::Open:
            break;
    }
}

}  // namespace vorlinth_desktop
