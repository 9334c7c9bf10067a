/*
 * Draws the row that picks the lock screen's workspace and previews its scene. The combo box shows
 * the text it is handed and fills its list through lock_workspace_choices, which writes the pick
 * straight into the session's terminal settings. The preview button only sets overlay state and
 * may play the start sound; it does not lock the program.
 */
#include <string>

#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/menus/menu_choices.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/system/sounds.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/scenes/scene_overlays.hpp"
#include "vorlinth_desktop/settings/app_lock_page.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kLockWorkspaceComboWidth = 260;
constexpr float kLockPreviewHeight = 32;
constexpr float kLockWorkspaceChoiceHeight = 22;

}  // namespace

// An empty value stands for no workspace and is offered first. The result is true only when a
// click changed the value, so clicking the entry already selected returns false.
bool lock_workspace_choices(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors,
                            std::span<const LockWorkspaceChoice> choices, std::string& value,
                            std::string_view no_workspace_label) {
    kestrune_ui_kit::apply_form_style(ui);
    const auto theme = kestrune_ui_kit::settings::widget_theme_of(colors);
    bool chosen = false;
    const auto entry = [&](const std::string& offered, std::string_view label) {
        const bool selected = offered == value;
        // The item call must stand first in the condition, because it also draws the entry: with
        // !selected in front, the selected entry would vanish from the list.
        if (kestrune_ui_kit::menu::choice_item(ui, theme, label, nullptr, selected).clicked && !selected) {
            value = offered;
            chosen = true;
        }
    };
    entry(std::string(), no_workspace_label);
    for (const auto& [offered, label] : choices)
        entry(offered, label);
    return chosen;
}

void lock_scene_preview_row(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors,
                            std::string_view shown, std::span<const LockWorkspaceChoice> choices, DesktopApp& app,
                            std::string_view no_workspace_label) {
    ui.set_spacing(8);
    const auto theme = kestrune_ui_kit::settings::widget_theme_of(colors);
    kestrune_ui_kit::choice::ComboSpec spec;
    spec.id = ui.make_id("app-lock-workspace");
    spec.width = kLockWorkspaceComboWidth;
    spec.height = kLockPreviewHeight;
    auto job = ui_toolkit::TextJob::simple(std::string(shown), {.size = 12, .color = colors.text});
    job.wrap = false;
    job.max_rows = 1;
    // Leaves 260 - 40 = 220 for the text, which stays on one row.
    job.wrap_width = kLockWorkspaceComboWidth - 40;
    spec.selected = ui.layout(job);
    // The extra one is the entry for no workspace: three choices give 22 * 4 = 88.
    spec.list_content_height = kLockWorkspaceChoiceHeight * static_cast<float>(choices.size() + 1);
    kestrune_ui_kit::choice::combo_box(ui, theme, spec, [&](ui_toolkit::Ui& list) {
        return lock_workspace_choices(list, colors, choices, app.session_registry.terminal.lock_workspace,
                                      no_workspace_label);
    });
    const auto preview =
        kestrune_ui_kit::button(ui, theme, kestrune_ui_kit::ButtonKind::Secondary, {},
                                vorlinth_i18n::translate_current("미리 보기"), ui.enabled(), kLockPreviewHeight);
    kestrune_ui_kit::hover_tooltip(
        ui, preview, theme,
        vorlinth_i18n::translate_current("잠그지 않고 잠금 화면 보호기를 바로 띄웁니다. 아무 키나 누르면 돌아옵니다."));
    // Locked, the lock screen owns the window; a preview would show it
    // without the prompt.
    if (!preview.clicked || app.locked) return;
    app.scene_overlays.lock_preview_on = true;
    // Drops a scene still held from before, so that the preview does not carry on with it.
    app.scene_overlays.ops_scene.reset();
    if (app.session_registry.terminal.effect_sound) kestrune_ui_kit::play_sound(kSaverStartSound);
}

}  // namespace vorlinth_desktop
