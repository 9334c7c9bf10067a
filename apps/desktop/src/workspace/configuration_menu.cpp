// The configuration menu: the saved workspace configurations and the
// actions on them. It applies nothing itself: a configuration clicked goes
// back to the workspace window, which applies it.
#include <algorithm>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_toolbar.hpp"
#include "vorlinth_desktop/workspace/workspace_window.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// Null in two cases: nothing is active, or the active id matches no saved entry. The pointer aims
// into settings.saved, so it holds only until that vector is changed.
const workspace_records::SavedLayout* configuration_menu_active(const workspace_records::Settings& settings) {
    if (!settings.active) return nullptr;
    const auto found = std::ranges::find(settings.saved, *settings.active, &workspace_records::SavedLayout::id);
    return found == settings.saved.end() ? nullptr : &*found;
}

}  // namespace

// Shows nothing itself: it fills the workspace's naming state. A new configuration comes with an
// empty name, a rename with the present one. The name is taken by value, so the buffer never
// depends on the saved entry it came from. An error left from an earlier attempt is cleared.
void open_configuration_naming(TerminalWorkspace& workspace, bool rename, std::string name) {
    workspace.naming_dialog_open = true;
    workspace.rename_mode = rename;
    workspace.name_buffer = std::move(name);
    workspace.naming_error.reset();
}

// Builds a record from the live layout and desktop under the active entry's own id and name, so
// those two can never count as a change. With no active entry there is nothing to compare with,
// and the answer is false.
bool active_configuration_changed(const workspace_records::Settings& settings) {
    const workspace_records::SavedLayout* active = configuration_menu_active(settings);
    if (!active) return false;
    const workspace_records::SavedLayout live{
        .id = active->id, .name = active->name, .layout = settings.current, .desktop = settings.desktop};
    return !active->eq(live);
}

std::optional<std::string> active_configuration_name(const workspace_records::Settings& settings) {
    const workspace_records::SavedLayout* active = configuration_menu_active(settings);
    return active ? std::optional(active->name) : std::nullopt;
}

// Sets chosen only when a saved configuration is clicked and otherwise leaves it as the caller
// passed it. The other rows work on the workspace directly or open the naming state.
void configuration_menu(DesktopApp& app, ui_toolkit::Ui& menu, std::optional<Uuid>& chosen) {
    namespace kit_menu = kestrune_ui_kit::menu;
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(menu.ctx()));
    TerminalWorkspace& workspace = app.workspace;
    workspace_records::Settings& settings = workspace.settings;
    menu.set_spacing(0);
    kit_menu::record_fit(menu.ctx(), menu.layer(), menu.allocate({232, 0}));
    const auto close = [&] { menu.close_popup(menu.layer().id); };
    if (settings.saved.empty()) {
        // A row of no height, taken for its left edge, from which the hint's text is placed.
        const ui_toolkit::Rect room = menu.allocate({232, 0});
        const std::string text =
            vorlinth_i18n::translate_current("지금 배치와 영역 내용을 저장해 두면 언제든 다시 불러올 수 있습니다.");
        auto job = ui_toolkit::TextJob::simple(text, {.size = 12, .color = theme.text_muted});
        // The row's 232 less a margin of 8 on both sides: the text wraps at 216.
        job.wrap_width = 232 - 16;
        auto galley = menu.layout(job);
        // The text is laid out first because its wrapped height decides the row: a text 30 high
        // gets a row of 42, with 6 above and 6 below.
        const ui_toolkit::Rect hint = menu.allocate({232, galley->size.y + 12});
        menu.painter().text({room.min.x + 8, hint.min.y + 6}, galley);
        menu.describe(menu.make_id("configuration-hint"), ui_toolkit::AccessRole::Label, text, hint);
        kit_menu::separator(menu, theme);
        if (kit_menu::item(menu, theme, {.label = vorlinth_i18n::translate_current("지금 구성 저장")}).clicked) {
            open_configuration_naming(workspace, false, {});
            close();
        }
        return;
    }
    // Worked out once before the rows: it marks the active row and also decides whether the save
    // row is enabled.
    const bool changed = active_configuration_changed(settings);
    for (const workspace_records::SavedLayout& saved : settings.saved) {
        const bool is_active = settings.active == saved.id;
        kit_menu::MenuItem entry{.label = saved.name, .check_state = is_active};
        if (is_active && changed) entry.shortcut = vorlinth_i18n::translate_current("변경됨");
        if (kit_menu::item(menu, theme, entry).clicked) {
            chosen = saved.id;
            close();
        }
    }
    kit_menu::separator(menu, theme);
    // Tests that an id is set, not that its entry exists. For an id without an entry, changed is
    // false, so the save row is drawn disabled.
    if (settings.active) {
        kit_menu::MenuItem save{.label = vorlinth_i18n::translate_current("변경 저장"), .enabled = changed};
        if (kit_menu::item(menu, theme, save).clicked) {
            save_active_configuration(app);
            close();
        }
    }
    if (kit_menu::item(menu, theme, {.label = vorlinth_i18n::translate_current("새 구성으로 저장")}).clicked) {
        open_configuration_naming(workspace, false, {});
        close();
    }
    if (!settings.active) return;
    kit_menu::separator(menu, theme);
    if (kit_menu::item(menu, theme, {.label = vorlinth_i18n::translate_current("이름 바꾸기")}).clicked) {
        // The lookup can still come back null; the click then just closes the menu.
        if (const workspace_records::SavedLayout* active = configuration_menu_active(settings))
            open_configuration_naming(workspace, true, active->name);
        close();
    }
    if (kit_menu::item(menu, theme, {.label = vorlinth_i18n::translate_current("삭제"), .danger = true}).clicked) {
        // The id is copied out before the list and the active id change.
        const Uuid id = *settings.active;
        std::erase_if(settings.saved, [&](const workspace_records::SavedLayout& s) { return s.id == id; });
        // Cleared together with the entry, or the active id would name a configuration that is
        // gone. The live layout in settings.current is not touched, so the areas stay as they are.
        settings.active.reset();
        close();
    }
}

}  // namespace vorlinth_desktop
