// What every unlocked frame does last.
#include "vorlinth_desktop/frame/end_of_frame.hpp"

#include <utility>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_app_widgets/file_reveal.hpp"
#include "vorlinth_app_widgets/shortcut_help.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/prefs_save.hpp"
#include "vorlinth_desktop/dialogs/quick_preview.hpp"
#include "vorlinth_desktop/shell/error_toasts.hpp"
#include "vorlinth_desktop/triggers/trigger_editor.hpp"
#include "vorlinth_desktop/update/periphery_dialogs.hpp"
#include "vorlinth_desktop/workspace/space_names.hpp"
#include "vorlinth_desktop/workspace/workspace_drop.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr std::uint8_t kToastOpenLogs = 0;

}  // namespace

void status_message_to_toast(DesktopApp& app) {
    if (!app.status_message || app.hold_status_for_saves()) return;
    std::string message = std::move(*app.status_message);
    app.status_message.reset();
    ToastSlot* const slot = std::exchange(app.status_toast_slot, nullptr);
    if (slot && app.status_is_error)
        replace_tracked_error_toast(app.toasts(), *slot, std::move(message));
    else
        app.toasts().push(
            app.status_is_error ? kestrune_ui_kit::ToastLevel::Error : kestrune_ui_kit::ToastLevel::Success,
            std::move(message), "");
}

void run_end_of_frame(DesktopApp& app, ui_toolkit::Ui& ui) {
    dialogs::run_sftp_quick_preview(ui, app.sftp_quick_preview);
    if (app.help_open) {
        const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
        if (vorlinth_app_widgets::shortcut_help_window(ui, theme)) app.help_open = false;
    }
    run_crash_update_notices(app, ui);
    // Saved in the frame its field was left in, whichever page is shown.
    settle_webhook_draft(app, ui);
    if (app.write_saves_in_frame) app.settle_saves(ui);
    status_message_to_toast(app);
    // The stack stands above the notices' bottom banner. Action 0 is a session failure's "로그 보기": the logs page; action 2
    // the settings export's "파일 위치 열기", which reveals the file most
    // recently exported or imported.
    const std::uint8_t action = app.toasts().show(ui, app.periphery.notices_popup.bottom_reserve);
    if (action == kToastOpenLogs) {
        app.current_tab = DesktopTab{};
        app.vault_section = VaultSection::Logs;
    } else if (action == kSettingsFileRevealAction) {
        vorlinth_app_widgets::reveal_in_explorer();
    }
    end_workspace_drag(app, ui);
    // A language switch renames the automatic space names; the preferences
    // save below then writes them.
    localize_default_space_names(app.desktop, vorlinth_i18n::current_language());
    run_prefs_save(app, ui);
    app.start_saves();
}

}  // namespace vorlinth_desktop
