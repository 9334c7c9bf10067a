// The saved views menu of the view popup.
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/menus/menu_choices.hpp"
#include "view_widgets.hpp"
#include "vorlinth_desktop/monitoring/fleet/views/view_popup.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_monitoring/saved_views.hpp"

namespace vorlinth_desktop {

namespace menu = kestrune_ui_kit::menu;

namespace {

// Reports a click only for an enabled entry, so the callers below can act on true without
// repeating their condition.
bool saved_views_menu_entry(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, std::string_view label,
                            bool enabled) {
    const auto response = menu::item(ui, theme, {.label = std::string(label), .enabled = enabled});
    if (!enabled) ui.mark_access_disabled(response.id);
    return enabled && response.clicked;
}

}  // namespace

// Returns true once an entry has been acted on, which view_bar uses to close the popup. `current`
// is the snapshot view_bar built just before opening this menu.
bool saved_views_menu(vorlinth_monitoring::MonitoringState& monitoring, ui_toolkit::Ui& ui,
                      const kestrune_ui_kit::WidgetTheme& theme, const vorlinth_desktop_prefs::ViewSnapshot& current) {
    auto& fleet = monitoring.fleet;
    // Copies: a click changes the lists while they are walked.
    const auto saved = fleet.views.saved;
    const auto working = fleet.views.working;
    bool acted = false;
    const auto close = [&] { acted = true; };
    for (const auto& view : saved) {
        const bool active = fleet.views.active == view.id;
        if (menu::choice_item(ui, theme, view.name, {}, active).clicked) {
            // Stashing has to come first: after apply_view the state holds the chosen view, and
            // the one being left could no longer be kept.
            vorlinth_monitoring::stash_working_view(monitoring);
            vorlinth_monitoring::apply_view(monitoring, view.id, view.snapshot);
            close();
        }
    }
    if (!working.empty()) {
        menu::separator(ui, theme);
        // A disabled item serves as the section heading, so its response is ignored.
        menu::item(ui, theme, {.label = vorlinth_i18n::translate_current("작업 중인 보기"), .enabled = false});
        for (const auto& entry : working) {
            const auto label = vorlinth_monitoring::working_view_label(fleet.views, entry);
            // Only the built-in default name is translated; other labels are shown as they come.
            const bool default_view = label == vorlinth_monitoring::kDefaultViewName;
            if (saved_views_menu_entry(ui, theme,
                                       default_view ? vorlinth_i18n::translate_current(label) : std::string(label),
                                       true)) {
                vorlinth_monitoring::stash_working_view(monitoring);
                vorlinth_monitoring::apply_view(monitoring, entry.active, entry.snapshot);
                close();
            }
        }
    }
    menu::separator(ui, theme);
    if (saved_views_menu_entry(ui, theme, vorlinth_i18n::translate_current("새 보기로 저장"), true)) {
        // Nothing is saved yet. This opens the naming row, which does the saving, and clears text
        // and error left from an earlier attempt.
        fleet.naming_mode = vorlinth_monitoring::NamingMode::SaveNew;
        fleet.naming_text.clear();
        fleet.naming_error.reset();
        close();
    }
    // Read after the view entries above have been handled, so it reflects a view applied in this
    // same pass.
    const bool active = fleet.views.active.has_value();
    if (saved_views_menu_entry(ui, theme, vorlinth_i18n::translate_current("변경 저장"),
                               active && fleet.views.is_changed(current))) {
        vorlinth_monitoring::save_active_view_changes(fleet.views, current);
        close();
    }
    if (saved_views_menu_entry(ui, theme, vorlinth_i18n::translate_current("이름 바꾸기"), active)) {
        // `active` enabled this entry, so the optional holds a value when dereferenced. The field
        // starts with the present name; if no saved view matches the id, the naming mode stays as
        // it was.
        for (const auto& view : fleet.views.saved)
            if (view.id == *fleet.views.active) {
                fleet.naming_mode = vorlinth_monitoring::NamingMode::Rename;
                fleet.naming_text = view.name;
                fleet.naming_error.reset();
            }
        close();
    }
    if (saved_views_menu_entry(ui, theme, vorlinth_i18n::translate_current("삭제"), active)) {
        vorlinth_monitoring::delete_active_view(fleet.views);
        close();
    }
    return acted;
}

}  // namespace vorlinth_desktop
