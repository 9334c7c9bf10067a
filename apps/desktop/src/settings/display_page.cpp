// The display page: language, appearance and layout, and the settings file.
#include "kestrune_ui_kit/icons/icon_package_section.hpp"
#include "kestrune_ui_kit/menus/menu_position.hpp"
#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/settings/settings_sections.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/display_pages.hpp"
#include "vorlinth_desktop/settings/display_rows.hpp"
#include "vorlinth_desktop/settings/icon_package_picker.hpp"
#include "vorlinth_desktop/settings/settings_file.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

void show_display_page(DesktopApp& app, ui_toolkit::Ui& ui, SettingsUiState& state) {
    namespace kit = kestrune_ui_kit::settings;
    const kit::SettingsColors colors = settings_window_colors(ui.ctx());
    // The kit names its own sections, so that its search finds this page in
    // every language; the headings follow its table, not the app's.
    const std::string_view code = vorlinth_i18n::current_language_code();
    const kestrune_ui_kit::SettingsSectionNames names = kestrune_ui_kit::settings_section_name(code);
    const auto text = [](std::string_view korean) { return vorlinth_i18n::translate_current(korean); };

    settings_item_language(ui, colors, text("언어"), "", app);
    kit::section_title(ui, colors, names.appearance);
    settings_item_theme(ui, colors, text("테마"), "", app);
    IconPackageDialogPicker icon_picker(app.settings_file_dialogs, ui.ctx());
    if (auto notice = kestrune_ui_kit::icon_package_section(ui, colors, "ssh", code, icon_picker))
        app.toasts().push(kestrune_ui_kit::ToastLevel::Success, std::move(*notice), {});
    kit::section_title(ui, colors, names.layout);
    kestrune_ui_kit::menu_position_setting(ui, kit::widget_theme_of(colors), "ssh", code, true);
    settings_item_density(ui, colors, text("화면 밀도"), "", app);
    if (kit::row(ui, colors, text("호스트를 목록으로 보기"), text("끄면 카드로 보입니다"),
                 app.vault_view.hosts_page.list_view)
            .control.changed)
        app.save_prefs();

    kit::section_title(ui, colors, text("설정 파일"));
    kit::note(ui, colors,
              text("설정을 파일로 저장하거나 다른 컴퓨터에서 저장한 설정을 불러옵니다. 비밀번호 · 키 같은 비밀 값은 "
                   "담지 않습니다."));
    ui.add_space(10);
    settings_file_buttons(ui, app, state);
    ui.add_space(14);
}

}  // namespace vorlinth_desktop
