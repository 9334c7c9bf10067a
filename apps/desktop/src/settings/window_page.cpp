// The window page: how hosts open, and whether the SFTP tab shows.
#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/display_pages.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

void show_window_page(DesktopApp& app, ui_toolkit::Ui& ui) {
    namespace kit = kestrune_ui_kit::settings;
    const kit::SettingsColors colors = settings_window_colors(ui.ctx());
    const auto text = [](std::string_view korean) { return vorlinth_i18n::translate_current(korean); };

    kit::section_title(ui, colors, text("윈도우"));
    if (kit::row(ui, colors, text("항상 새 SSH 세션 열기"), "", app.vault_view.hosts_page.always_new_session)
            .control.changed)
        app.save_prefs();
    bool visible = app.sftp_tab_visible;
    if (kit::row(ui, colors, text("SFTP 탭 표시"), text("탭을 숨겨도 연결과 진행 중인 전송은 유지됩니다"), visible)
            .control.changed) {
        app.sftp_tab_visible = visible;
        // Only the tab goes: its session and transfers carry on unseen.
        if (!visible && app.current_tab.is<DesktopTab::Sftp>()) app.current_tab = DesktopTab{};
        app.save_prefs();
    }
}

}  // namespace vorlinth_desktop
