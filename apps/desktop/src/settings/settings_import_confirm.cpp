// The settings import's confirmation and what confirming it applies.
#include "kestrune_ui_kit/toasts/toasts.hpp"
#include "vorlinth_app_widgets/file_reveal.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/dialogs/small_dialogs.hpp"
#include "vorlinth_desktop/settings/settings_file.hpp"
#include "vorlinth_desktop/update/periphery_dialogs.hpp"
#include "vorlinth_desktop_prefs/update_settings_file.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

// Called again in each pass while the import waits. Keep and Apply both close the dialog; only
// Apply asks for the import to be used.
SettingsImportChoice settings_import_confirm_dialog(ui_toolkit::Ui& ui, const std::filesystem::path& path,
                                                    const vorlinth_desktop_prefs::SettingsImport& import) {
    const auto rows = dialogs::settings_import_rows(import);
    switch (dialogs::settings_import_modal(ui, import, rows, path)) {
        case dialogs::SettingsImportAnswer::Apply:
            return {.closed = true, .apply = true};
        case dialogs::SettingsImportAnswer::Keep:
            return {.closed = true, .apply = false};
        case dialogs::SettingsImportAnswer::Open:
            break;
    }
    // An open dialog ends up here with the empty choice, so the caller leaves the parked import
    // alone and shows the dialog again next time.
    return {};
}

// Applies the import in three parts: preferences, update settings and error reporting. The last
// two are saved only if the import brings something for them.
void apply_settings_file_import(DesktopApp& app, ui_toolkit::Ui& ui, const PendingSettingsImport& pending) {
    const vorlinth_desktop_prefs::SettingsImport& import = pending.import;
    // The import is combined with a snapshot of the current preferences, and the result is applied
    // to the running app before it is saved.
    app.apply_prefs(ui, vorlinth_desktop_prefs::apply_settings_import(import, app.prefs_snapshot()));
    app.save_prefs();

    if (vorlinth_desktop_prefs::apply_update_import(import, app.update_settings)) {
        // A failed save is shown in the status line and does not stop the remaining parts from
        // being applied.
        if (const auto saved = vorlinth_desktop_prefs::save_update_settings(app.update_settings); !saved)
            app.set_status(saved.error(), true);
    }
    if (const auto reporting = vorlinth_desktop_prefs::imported_telemetry_settings(import)) {
        app.diagnostics.settings = *reporting;
        // The address field has its own copy of the endpoint, which export_settings_to reads back,
        // so it must follow the imported settings. No endpoint leaves the field empty.
        app.diagnostics.report_endpoint = reporting->endpoint.value_or("");
        save_error_report_settings(app);
    }
    app.toasts().push(kestrune_ui_kit::ToastLevel::Success, vorlinth_i18n::translate_current("설정을 가져왔습니다."), "");
    vorlinth_app_widgets::remember_settings_file(pending.path);
}

void serve_settings_import(DesktopApp& app, ui_toolkit::Ui& ui, SettingsUiState& state) {
    // A confirmation without a parked import has nothing to show, so the request is cleared
    // instead of coming back in each pass.
    if (!state.pending_import) {
        state.pending_confirm.reset();
        return;
    }
    const SettingsImportChoice choice =
        settings_import_confirm_dialog(ui, state.pending_import->path, state.pending_import->import);
    if (choice.apply) {
        // The import is moved out and its slot emptied first, so the state no longer holds it
        // while it is being applied.
        const PendingSettingsImport pending = std::move(*state.pending_import);
        state.pending_import.reset();
        apply_settings_file_import(app, ui, pending);
    }
    // Apply sets closed as well, so both answers clear the confirmation here; for Keep this is
    // where the parked import is discarded.
    if (choice.closed) {
        state.pending_confirm.reset();
        state.pending_import.reset();
    }
}

}  // namespace vorlinth_desktop
