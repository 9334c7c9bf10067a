/*
 * Offers the saved workspace configurations as choices for the lock screen, and tells whether the
 * chosen layout would show any scene. The settings row is handed the whole app, and a stored
 * preference that differs after the row has run is what counts as a choice. Only then are the
 * preferences saved.
 */
#include "vorlinth_desktop/scenes/lock_workspace_setting.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/scenes/scene_hosts.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_desktop/settings/app_lock_page.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {

// False when no layout is found, so "no scene" is reported only for a layout that exists. A Hacker
// pane set to Deck does not count as a scene.
bool lock_workspace_has_no_scene(const DesktopApp& app) {
    namespace ws = vorlinth_desktop_prefs::workspace;
    const ws::WorkspaceLayout* layout = lock_workspace_layout(app);
    if (!layout) return false;
    // Slots beyond the arrangement's area count are ignored, even if they still hold a scene.
    const std::size_t shown = std::min(ws::area_count(layout->arrangement), ws::kAreaSlots);
    for (std::size_t slot = 0; slot < shown; ++slot)
        if (layout->panes[slot].kind == ws::Pane::Kind::Hacker && layout->scenes[slot] != ws::SceneKind::Deck)
            return false;
    return true;
}

kestrune_ui_kit::settings::ItemResponse settings_item_lock_workspace(
    ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors, std::string_view title,
    std::string_view description, const kestrune_ui_kit::settings::ItemControl& control) {
    return kestrune_ui_kit::settings::item(ui, colors, title, description, std::nullopt,
                                           kestrune_ui_kit::settings::TextClick::HoverOnly, control);
}

void show_lock_workspace_setting(DesktopApp& app, ui_toolkit::Ui& ui,
                                 const kestrune_ui_kit::settings::SettingsColors& colors) {
    auto& prefs = app.session_registry.terminal;
    const std::string no_workspace = vorlinth_i18n::translate_current(kLockNoWorkspaceLabel);
    std::vector<LockWorkspaceChoice> choices;
    // A value that names no configuration shows as none and stays stored
    // until the user chooses.
    const auto* current = find_lock_workspace(app);
    const std::string shown = current ? current->name : no_workspace;
    // Choices carry the id beside the name, so two configurations with the same name stay
    // distinct.
    for (const auto& saved : app.workspace.settings.saved)
        choices.emplace_back(saved.id.hyphenated(), saved.name);
    // Has to be a copy taken before the row runs: prefs refers into app, so a reference would
    // change along with it and the comparison below would never see a difference.
    const std::string before = prefs.lock_workspace;
    settings_item_lock_workspace(
        ui, colors, vorlinth_i18n::translate_current("잠금 화면 작업 공간"),
        vorlinth_i18n::translate_current("저장한 작업 공간 구성의 배치대로 연출 장면을 그립니다. 장면이 아닌 영역은 "
                                         "글자 비로 채우고, 호스트 이름과 터미널 내용은 보이지 않습니다."),
        [&](ui_toolkit::Ui& area) {
            lock_scene_preview_row(area, colors, shown, choices, app, no_workspace);
            return ui_toolkit::Response{.id = area.make_id("app-lock-workspace-row")};
        });
    if (prefs.lock_workspace == before) return;
    // Picking a workspace also switches the lock saver on; going back to none leaves that switch
    // as it was. This comes before the save so that both values are stored together.
    if (!prefs.lock_workspace.empty()) prefs.lock_saver = true;
    app.save_prefs();
}

}  // namespace vorlinth_desktop
