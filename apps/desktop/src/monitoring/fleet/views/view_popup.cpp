// The fleet toolbar's view popup: the view bar and the immediate write of
// what it changed.
#include "vorlinth_desktop/monitoring/fleet/views/view_popup.hpp"

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "view_widgets.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_monitoring/fleet_view.hpp"
#include "vorlinth_monitoring/saved_views.hpp"

namespace vorlinth_desktop {

using vorlinth_desktop_prefs::LayoutMode;

namespace {

// One left-to-right row of the bar, 30 points tall and as wide as its
// items (at least 280): the popup takes its width from its rows, so a row
// of longer words (English) widens it instead of running past its edge.
void view_popup_row(ui_toolkit::Ui& ui, std::string_view salt, const std::function<void(ui_toolkit::Ui&)>& body) {
    constexpr float kRowHeight = 30;
    constexpr float kRowMinWidth = 280;
    const ui_toolkit::Rect room = ui.available();
    // The child is placed in a provisional rectangle without allocating it, because the real width
    // is known only after the items are laid out.
    const ui_toolkit::Rect row =
        ui_toolkit::Rect::from_min_size(room.min, {std::max(kRowMinWidth, room.width()), kRowHeight});
    const ui_toolkit::Rect used = ui.child(row, ui.make_id(salt), [&](ui_toolkit::Ui& inner) {
        inner.set_horizontal(true);
        inner.set_spacing(6);
        body(inner);
    });
    // The width runs from the row's left edge to the end of its last item. If the room is 280 wide
    // and the items end 310 from the left, 310 is allocated; items ending at 200 still get 280.
    ui.allocate({std::max(kRowMinWidth, used.max.x - room.min.x), kRowHeight});
}

}  // namespace

// Draws the layout row, the row with the two menus and, if a saved view is active, a row with its
// name. All edits go straight into `monitoring`; view_popup notices them afterwards and saves.
void view_bar(vorlinth_monitoring::MonitoringState& monitoring, ui_toolkit::Ui& ui,
              const kestrune_ui_kit::WidgetTheme& theme) {
    auto& fleet = monitoring.fleet;
    auto& presentation = fleet.views.presentation;
    view_popup_row(ui, "fleet-view-layouts", [&](ui_toolkit::Ui& row) {
        if (view_selectable_label(row, theme, ui_toolkit::Id::from("fleet-view-overview"),
                                  vorlinth_i18n::translate_current("전체 현황"),
                                  presentation.layout == LayoutMode::Overview)) {
            // Leaving the detail layout also closes an open detail, so the two fields do not
            // contradict each other.
            presentation.layout = LayoutMode::Overview;
            fleet.detail_open = false;
        }
        // On a page too narrow to dock the detail the choice opens it over
        // the list, as "상세 보기" does; otherwise it would show nothing new.
        if (view_selectable_label(row, theme, ui_toolkit::Id::from("fleet-view-detail"),
                                  vorlinth_i18n::translate_current("목록+상세"),
                                  presentation.layout == LayoutMode::Detail)) {
            presentation.layout = LayoutMode::Detail;
            fleet.detail_open = true;
        }
        // Sets the same two fields as the choice above, but is enabled only while a host is
        // focused, as there is otherwise no host to show.
        if (view_button(row, theme, vorlinth_i18n::translate_current("상세 보기"), fleet.focused_host.has_value())) {
            presentation.layout = LayoutMode::Detail;
            fleet.detail_open = true;
        }
    });
    view_popup_row(ui, "fleet-view-shape", [&](ui_toolkit::Ui& row) {
        view_menu_button(row, theme, ui_toolkit::Id::from("fleet-view-columns"),
                         vorlinth_i18n::translate_current("열 설정"), 290,
                         [&](ui_toolkit::Ui& menu, ui_toolkit::Id) {
                             column_settings_menu(presentation.columns, menu, theme);
                         });
        kestrune_ui_kit::choice::checkbox(row, theme, presentation.grouped,
                                          vorlinth_i18n::translate_current("그룹별 구분"));
        // Built after the layout choices and the grouping box, so a change made in this pass is
        // already included when the menu compares or saves it.
        const auto current = vorlinth_monitoring::build_view_snapshot(monitoring);
        view_menu_button(row, theme, ui_toolkit::Id::from("fleet-view-saved"),
                         vorlinth_i18n::translate_current("저장된 보기"), 200,
                         [&](ui_toolkit::Ui& menu, ui_toolkit::Id popup) {
                             // The saved views menu closes after one choice. The columns menu
                             // above does not ask to be closed, so several columns can be changed
                             // in a row.
                             if (saved_views_menu(monitoring, menu, theme, current)) menu.close_popup(popup);
                         });
    });
    const auto& views = fleet.views;
    // Points into the saved list, so it is looked up only after the menu above has run: deleting a
    // view there could leave an earlier pointer dangling.
    const vorlinth_desktop_prefs::SavedView* active = nullptr;
    for (const auto& view : views.saved)
        if (views.active == view.id) active = &view;
    // Without an active saved view there is no name to show and nothing to compare against, so the
    // third row is left out.
    if (active == nullptr) return;
    view_popup_row(ui, "fleet-view-active", [&](ui_toolkit::Ui& row) {
        auto font = theme.font(13);
        font.color = theme.text;
        ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(active->name, font);
        job.wrap = false;
        job.max_rows = 1;
        job.wrap_width = 120;
        const auto name = row.layout(job);
        // The name always takes 120 points, the same width it is cut to, so the changed mark stays
        // in place for short and long names. The tooltip holds the full name.
        const ui_toolkit::Rect rect = row.allocate({120, 24});
        row.painter().text({rect.min.x, rect.center().y - name->size.y / 2}, name);
        const auto id = ui_toolkit::Id::from("fleet-view-active-name");
        const auto hover = row.interact(rect, id, ui_toolkit::Sense::hover_only());
        kestrune_ui_kit::hover_tooltip(row, hover, theme, active->name);
        row.describe(id, ui_toolkit::AccessRole::Label, active->name, rect);
        // A fresh snapshot is built instead of reusing `current`, because the menu may have
        // applied another view since that one was made.
        if (views.is_changed(vorlinth_monitoring::build_view_snapshot(monitoring))) {
            auto changed_font = theme.font(12);
            changed_font.color = theme.warning;
            const std::string text = vorlinth_i18n::translate_current("변경됨");
            const auto changed = row.layout(ui_toolkit::TextJob::simple(text, changed_font));
            const ui_toolkit::Rect mark = row.allocate({changed->size.x, 24});
            row.painter().text({mark.min.x, mark.center().y - changed->size.y / 2}, changed);
            row.describe(row.make_id("fleet-view-changed"), ui_toolkit::AccessRole::Label, text, mark);
        }
    });
}

void view_popup(DesktopApp& app, ui_toolkit::Ui& ui) {
    auto& monitoring = app.monitoring;
    // Taken before the presentation is normalized, so a correction made by that step also counts
    // as a change and is saved.
    const auto before = vorlinth_monitoring::view_state_of(monitoring);
    vorlinth_monitoring::normalize_presentation(monitoring.fleet.views.presentation);
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    // With no spacing the bar's rows sit directly on each other, 30 points apiece, so three rows
    // take 90.
    ui.set_spacing(0);
    view_bar(monitoring, ui, theme);
    // One comparison covers the rows and both menus, so none of them has to save for itself, and
    // the preferences are not written on every frame the popup is open.
    if (vorlinth_monitoring::view_state_of(monitoring) != before) app.save_prefs();
}

}  // namespace vorlinth_desktop
