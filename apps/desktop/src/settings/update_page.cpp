// The update page of the settings window.
#include "vorlinth_desktop/settings/update_page.hpp"

#include <string>

#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/settings/update_card.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop/update/update_entry_points.hpp"
#include "vorlinth_desktop_prefs/prefs_error.hpp"
#include "vorlinth_desktop_prefs/update_settings_file.hpp"
#include "vorlinth_i18n/catalogue.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {

namespace {

// Lays out the update page: the update card on top, then one switch for the daily check and one
// for in-app notices. Each switch edits app.update_settings in place, and a change is saved at
// once through update_page_save. The page's texts are Korean keys that this helper translates into
// the current language.
std::string update_page_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// Writes all update settings, not just the changed one. On failure the error goes to the app's
// status and the new value stays in memory.
void update_page_save(DesktopApp& app) {
    if (auto saved = vorlinth_desktop_prefs::save_update_settings(app.update_settings); !saved)
        app.set_status(saved.error(), true);
}

}  // namespace

void update_settings_page(DesktopApp& app, ui_toolkit::Ui& ui) {
    namespace kit = kestrune_ui_kit::settings;
    const kit::SettingsColors colors = settings_window_colors(ui.ctx());

    kit::section_title(ui, colors, update_page_text("현재 버전"));
    show_update_card(app, ui);
    ui.add_space(8);

    kit::section_title(ui, colors, update_page_text("자동 업데이트"));
    if (kit::row(ui, colors, update_page_text("하루 한 번 자동으로 확인"), "", app.update_settings.auto_check)
            .control.changed)
        update_page_save(app);
    kit::note(ui, colors,
              update_page_text("공개 릴리스를 확인합니다. 설치 파일은 크기와 SHA-256 이 맞을 때만 받고, 설치는 사용자가 "
                               "승인해야 시작합니다."));

    // The host is joined in before translation, so it is part of the lookup key.
    const std::string notices_key = std::string(vorlinth_i18n::service_host()) +
                                    " 에서 제품 공지를 받아 창 위쪽에 보여 줍니다. 제품과 언어 말고는 보내지 않습니다.";
    if (kit::row(ui, colors, update_page_text("앱 안 공지 받기"), update_page_text(notices_key),
                 app.update_settings.announcements)
            .control.changed) {
        // Turning notices off also closes the notices that are open; turning them on does not open
        // them.
        if (!app.update_settings.announcements) app.periphery.notices_open = false;
        update_page_save(app);
    }
}

}  // namespace vorlinth_desktop
