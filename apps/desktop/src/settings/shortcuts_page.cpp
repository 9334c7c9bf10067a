// The keyboard-shortcut page: the help window's table, the app-lock chord
// (shown only: it is changed on the app-lock page) and the workspace's key
// bindings.
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "vorlinth_app_widgets/shortcut_help.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/display_pages.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop/settings/workspace_commands_section.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

void show_shortcuts_page(DesktopApp& app, ui_toolkit::Ui& ui) {
    namespace kit = kestrune_ui_kit::settings;
    const kit::SettingsColors colors = settings_window_colors(ui.ctx());
    kit::section_title(ui, colors, vorlinth_i18n::translate_current("키보드 단축키"));
    vorlinth_app_widgets::shortcut_help_list(ui, kit::widget_theme_of(colors));
    const std::string& chord = app.session_registry.terminal.lock_shortcut;
    if (!chord.empty()) {
        const std::string line = vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "앱 잠금: {0}", chord);
        ui.add_space(6);
        auto galley = ui.layout(ui_toolkit::TextJob::simple(line, {.size = 13, .color = colors.text}));
        const ui_toolkit::Rect at = ui.allocate({ui.available().width(), galley->size.y});
        ui.painter().text(at.min, galley);
        ui.describe(ui.make_id("shortcuts-lock-chord"), ui_toolkit::AccessRole::Label, line,
                    ui_toolkit::Rect::from_min_size(at.min, galley->size));
    }
    // The kit's separator spacing: 6 points either side of the line.
    ui.add_space(6);
    const ui_toolkit::Rect line = ui.allocate({ui.available().width(), 1});
    auto painter = ui.painter();
    kit::paint_hairline_h(painter, line.center().y, line.min.x, line.max.x, colors.divider);
    ui.add_space(6);
    workspace_commands_section(app, ui);
    // Its refusals show under it here too, as on the workspace's own page.
    if (const auto& message = app.workspace.status_message) {
        ui.add_space(8);
        kit::wrapped_label(ui, vorlinth_i18n::translate_current(*message), {.size = 12, .color = colors.text_muted});
    }
}

}  // namespace vorlinth_desktop
