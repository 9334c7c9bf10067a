// The display page's export and import buttons and what their dialogs'
// answers start: the export written at once, the import read, checked and
// parked for its confirmation.
#include <algorithm>

#include "kestrune_ui_kit/toasts/toasts.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/file_reveal.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/settings_file.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_storage/file_safety.hpp"

namespace vorlinth_desktop {
namespace {

// The allocated row and the buttons inside it both use this height, so changing it here keeps them
// aligned.
constexpr float kSettingsFileButtonHeight = 34;

// Options set on the app's dialog state win over the ones made from this ui's context. value_or
// evaluates its argument either way, so the context's options are built even when they are not
// used.
vorlinth_app_widgets::FileDialogOptions settings_file_dialog_options(DesktopApp& app, ui_toolkit::Ui& ui) {
    return app.settings_file_dialogs.options.value_or(vorlinth_app_widgets::FileDialogOptions::waking(ui.ctx()));
}

// Both failure paths of export_settings_to end here: the title stays the same and the detail
// carries the reason.
void settings_export_failed(DesktopApp& app, std::string detail) {
    app.toasts().push(kestrune_ui_kit::ToastLevel::Error, vorlinth_i18n::translate_current("설정을 내보내지 못했습니다."),
                      std::move(detail));
}

}  // namespace

// A click only creates a dialog and stores it on the app. The answer arrives on a later
// poll_settings_file_dialogs call, which does the reading or writing.
void settings_file_buttons(ui_toolkit::Ui& ui, DesktopApp& app, SettingsUiState&) {
    const std::string export_label = vorlinth_i18n::translate_current("설정 내보내기…");
    const std::string import_label = vorlinth_i18n::translate_current("설정 가져오기…");
    // A dialog already asking is answered first.
    const bool enabled = !app.settings_file_dialogs.open();
    // Widths are measured from the translated labels, so the row follows the language in use.
    const ui_toolkit::Vec2 export_size = vorlinth_app_widgets::icon_text_button_size(ui, true, export_label);
    const ui_toolkit::Vec2 import_size = vorlinth_app_widgets::icon_text_button_size(ui, true, import_label);
    // The row asks for both buttons plus a gap of 8, but for no more than the width left. Sizes of
    // 120 and 110 ask for 238; with 200 available the row is 200 wide.
    const ui_toolkit::Rect row =
        ui.allocate({std::min(ui.available().width(), export_size.x + 8 + import_size.x), kSettingsFileButtonHeight});
    const auto button = [&](std::string_view salt, ui_toolkit::Rect slot, vorlinth_app_widgets::AppIcon icon,
                            const std::string& label) {
        bool clicked = false;
        // The salt gives each button its own child id; with one shared id the two children could
        // not be told apart.
        ui.child(slot, ui.make_id("settings-file").with(salt), [&](ui_toolkit::Ui& inner) {
            const auto response = vorlinth_app_widgets::icon_text_button(
                inner, vorlinth_app_widgets::ButtonStyle::Secondary, icon, label, enabled, kSettingsFileButtonHeight);
            if (!enabled) inner.mark_access_disabled(response.id);
            // The click is checked against enabled again here, so a press on a disabled button
            // cannot replace a dialog that is still waiting for its answer.
            clicked = response.clicked && enabled;
        });
        return clicked;
    };
    const ui_toolkit::Rect export_slot = ui_toolkit::Rect::from_min_size(row.min, {export_size.x, row.height()});
    // The import slot starts one gap after the export slot ends: a row at x 10 with an export
    // button 120 wide puts it at 138.
    const ui_toolkit::Rect import_slot =
        ui_toolkit::Rect::from_min_size({export_slot.max.x + 8, row.min.y}, {import_size.x, row.height()});
    // Calling button() is what draws it, so this condition and the import one below must both run
    // in each pass, clicked or not.
    if (button("export", export_slot, vorlinth_app_widgets::AppIcon::Download, export_label))
        app.settings_file_dialogs.export_dialog =
            export_settings_file(vorlinth_app_widgets::last_settings_file(), local_today())
                .to_native(settings_file_dialog_options(app, ui));
    if (button("import", import_slot, vorlinth_app_widgets::AppIcon::Folder, import_label))
        app.settings_file_dialogs.import_dialog = import_settings_file(vorlinth_app_widgets::last_settings_file())
                                                      .to_native(settings_file_dialog_options(app, ui));
}

// Does not block: a dialog without an answer is left in place and asked again on the next call.
// The settings window calls this after drawing, for as long as it stays open.
void poll_settings_file_dialogs(DesktopApp& app, SettingsUiState& state) {
    auto& dialogs = app.settings_file_dialogs;
    if (dialogs.export_dialog) {
        if (const auto answer = dialogs.export_dialog->poll()) {
            // Dropped before the answer is used and whether or not it names a path, so a cancelled
            // dialog ends here too and is not polled again.
            dialogs.export_dialog.reset();
            if (answer->path) export_settings_to(app, *answer->path);
        }
    }
    if (dialogs.import_dialog) {
        if (const auto answer = dialogs.import_dialog->poll()) {
            dialogs.import_dialog.reset();
            // This changes no settings yet; it only parks what was read, and the confirmation
            // decides whether it is applied.
            if (answer->path) import_settings_from(app, state, *answer->path);
        }
    }
}

// Builds the whole content in memory before touching the disk, so a failure while building leaves
// a file already at this path as it was.
void export_settings_to(DesktopApp& app, const std::filesystem::path& path) {
    // The address field's text as it stands; blank or the built-in address
    // travels as none.
    vorlinth_diagnostics::TelemetrySettings reporting = app.diagnostics.settings;
    // Only the local copy gets the field's text; the app's stored reporting settings keep their
    // own endpoint.
    reporting.endpoint = app.diagnostics.report_endpoint;
    const auto bytes = vorlinth_desktop_prefs::build_settings_export(
        app.prefs_snapshot(), app.update_settings.auto_check, app.update_settings.announcements, reporting,
        local_today());
    if (!bytes) return settings_export_failed(app, vorlinth_i18n::user_error_text(bytes.error()));
    if (const auto written = vorlinth_storage::write_file_atomic(path, *bytes); !written)
        return settings_export_failed(app, vorlinth_i18n::user_error_text(written.error()));
    // Reached only after a successful write, so a failed export does not change where the next
    // dialog starts.
    vorlinth_app_widgets::remember_settings_file(path);
    // The toast shows just the file name, converted for display, so a name that is not valid UTF-8
    // may look different from the one on disk.
    app.toasts().push_action(kestrune_ui_kit::ToastLevel::Success, vorlinth_i18n::translate_current("설정을 내보냈습니다."),
                             vorlinth_domain::lossy_utf8(path.filename().native()),
                             vorlinth_i18n::translate_current("파일 위치 열기"), kSettingsFileRevealAction);
}

// On a failed read the state is left untouched and an error toast gives the reason. On success
// nothing is applied until the user confirms.
void import_settings_from(DesktopApp& app, SettingsUiState& state, const std::filesystem::path& path) {
    auto read = vorlinth_desktop_prefs::parse_settings_export(path);
    if (!read) {
        app.toasts().push(kestrune_ui_kit::ToastLevel::Error,
                          vorlinth_i18n::translate_current("설정을 가져오지 못했습니다."),
                          settings_import_error_text(read.error()));
        return;
    }
    // Both fields have to be set together. serve_settings_confirm picks the dialog by
    // pending_confirm, and serve_settings_import drops the request when pending_import is empty.
    // The path is kept for the dialog and to be remembered once the import is applied.
    state.pending_import = PendingSettingsImport{path, std::move(*read)};
    state.pending_confirm = SettingsConfirm::ImportSettings;
}

std::string settings_import_error_text(const vorlinth_desktop_prefs::PrefsError& error) {
    using Kind = vorlinth_desktop_prefs::PrefsError::Kind;
    if (error.kind() == Kind::TooLarge) return vorlinth_i18n::translate_current("파일이 너무 큽니다.");
    // This kind carries data: the product named in the file is put into the message in place of
    // {0}.
    if (const auto* other = error.get_if<vorlinth_desktop_prefs::PrefsError::OtherProduct>())
        return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "다른 제품에서 만든 설정 파일입니다({0}).",
                                            other->product);
    // Each remaining error kind gets this message, so a new kind that needs its own wording must
    // be handled above this line.
    return vorlinth_i18n::translate_current("파일이 손상되었습니다.");
}

}  // namespace vorlinth_desktop
