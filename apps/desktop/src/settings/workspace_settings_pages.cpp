#include "vorlinth_desktop/settings/workspace_settings_pages.hpp"

#include "kestrune_ui_kit/settings_notes.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

void workspace_settings_label(ui_toolkit::Ui& ui, std::string_view text, ui_toolkit::Color color, bool mono) {
    ui_toolkit::TextFormat format{.size = 12, .color = color};
    if (mono) format.family = ui_toolkit::monospace_family;
    auto job = ui_toolkit::TextJob::simple(std::string(text), format);
    job.wrap_width = ui.available().width();
    auto galley = ui.layout(job);
    const auto rect = ui.allocate({ui.available().width(), galley->size.y});
    ui.painter().text(rect.min, galley);
    ui.describe(ui.make_id(text), ui_toolkit::AccessRole::Label, std::string(text), rect);
}

// The workspace's sections are not built: the section's name stands in.
void workspace_settings_section(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, std::string_view name) {
    workspace_settings_label(ui, name, palette.text_faint, true);
}

}  // namespace

void workspace_settings_page_body(const WorkspaceSettingsEnv& env, ui_toolkit::Ui& ui) {
    const auto& palette = env.palette;
    if (env.page < kWorkspaceSettingsPages.size()) {
        const auto& row = kWorkspaceSettingsPages[env.page];
        if (env.page == 1)
            workspace_settings_label(ui, vorlinth_i18n::translate_current("작업 공간을 띄울 모니터와 창을 정합니다."),
                                     palette.text_muted, false);
        if (env.page == 2 && !env.workspace.id.is_nil()) {
            workspace_settings_label(
                ui, vorlinth_i18n::translate_current("구성 파일은 본 창의 작업 공간 설정에서 다룹니다."),
                palette.text_muted, false);
        } else {
            workspace_settings_section(ui, palette, row.section);
        }
    }
    if (env.workspace.status_message) {
        ui.add_space(8);
        // The page's muted text: the text colour meant for accent fills
        // would vanish on the page's background.
        workspace_settings_label(ui, vorlinth_i18n::translate_current(*env.workspace.status_message),
                                 palette.text_muted, false);
    }
}

}  // namespace vorlinth_desktop
