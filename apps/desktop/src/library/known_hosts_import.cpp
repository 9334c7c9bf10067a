// The frame's known_hosts import dialog: the path, the file dialog and the
// merge into the app's own known_hosts.
#include "vorlinth_desktop/library/known_hosts_import.hpp"

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/dialogs/small_dialogs.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

void take_browse_answer(KnownHostsImportState& state) {
    if (!state.browse) return;
    auto answer = state.browse->poll();
    if (!answer) return;
    if (answer->path) state.path = answer->path->string();
    state.browse.reset();
}

void start_browse(ui_toolkit::Ui& ui, KnownHostsImportState& state) {
    if (state.browse) return;
    state.browse =
        vorlinth_app_widgets::FileDialogRequest::open(vorlinth_i18n::translate_current("known_hosts 파일"))
            .filter(vorlinth_i18n::translate_current("모든 파일"), {"*"})
            .start_at(std::string(vorlinth_domain::trim_ws(state.path)))
            .to_native(state.dialog_options.value_or(vorlinth_app_widgets::FileDialogOptions::waking(ui.ctx())));
}

}  // namespace

void open_known_hosts_import(DesktopApp& app, std::string proposed) {
    app.known_hosts_import = KnownHostsImportState{.path = std::move(proposed)};
}

void show_known_hosts_import(ui_toolkit::Ui& ui, DesktopApp& app) {
    if (!app.known_hosts_import) return;
    auto& state = *app.known_hosts_import;
    take_browse_answer(state);
    const bool has_path = !vorlinth_domain::trim_ws(state.path).empty();
    const std::vector<kestrune_ui_kit::dialog::DialogButton> buttons{
        {.label = vorlinth_i18n::translate_current("가져오기"),
         .kind = kestrune_ui_kit::ButtonKind::Primary,
         .role = kestrune_ui_kit::dialog::ButtonRole::Submit,
         .enabled = has_path},
        {.label = vorlinth_i18n::translate_current("취소"),
         .kind = kestrune_ui_kit::ButtonKind::Secondary,
         .role = kestrune_ui_kit::dialog::ButtonRole::Trailing}};
    bool browse = false;
    const auto response = vorlinth_app_widgets::app_modal(
        ui, vorlinth_app_widgets::AppModal::ImportKnown, vorlinth_i18n::translate_current("알려진 호스트 가져오기"),
        vorlinth_i18n::translate_current("OpenSSH known_hosts 파일의 호스트 키를 병합합니다"), buttons,
        [&](ui_toolkit::Ui& body) { dialogs::import_known_hosts_dialog_body(body, state.path, browse); });
    if (browse) start_browse(ui, state);
    // The body may have edited the path: read it again.
    const std::string path(vorlinth_domain::trim_ws(state.path));
    if (response.chosen == 0u && !path.empty()) {
        auto result = dialogs::import_known_hosts_file(path, app.known_hosts_path);
        app.set_status(std::move(result.message), result.is_error);
        if (result.imported) {
            // Done with: the next import proposes the user's own file again.
            app.known_hosts_import_path.clear();
            app.known_hosts_import.reset();
            app.refresh_vault_view();
        }
    } else if (response.chosen == 1u || response.dismissed) {
        // The form keeps what was typed for the next time it opens.
        app.known_hosts_import_path = state.path;
        app.known_hosts_import.reset();
    }
}

}  // namespace vorlinth_desktop
