// The naming row of the saved views: saving the current view under a new
// name, or renaming the active one.
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "view_widgets.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/monitoring/fleet/views/view_popup.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_monitoring/saved_views.hpp"

namespace vorlinth_desktop {

using vorlinth_monitoring::NamingMode;

// Draws the caption, the text field and the two buttons, and moves `naming_mode` on. A successful
// save or a cancel sets it to Closed; a failed save keeps the mode and the text, so the user can
// correct the name and try again.
void view_name_row(vorlinth_monitoring::MonitoringState& monitoring, ui_toolkit::Ui& ui,
                   const kestrune_ui_kit::WidgetTheme& theme) {
    auto& fleet = monitoring.fleet;
    auto caption_font = theme.font(13);
    caption_font.color = theme.text;
    const auto caption =
        ui.layout(ui_toolkit::TextJob::simple(vorlinth_i18n::translate_current("보기 이름"), caption_font));
    // The caption gets the same height of 28 as the field, and its text is centred in it, so the
    // two line up.
    const ui_toolkit::Rect caption_rect = ui.allocate({caption->size.x, 28});
    ui.painter().text({caption_rect.min.x, caption_rect.center().y - caption->size.y / 2}, caption);
    ui.describe(ui.make_id("fleet-view-name-caption"), ui_toolkit::AccessRole::Label,
                vorlinth_i18n::translate_current("보기 이름"), caption_rect);
    // The field only receives the fact that there is an error; fleet_naming_row draws the message
    // below the row.
    kestrune_ui_kit::field::text_edit(ui,
                                      {.text = fleet.naming_text,
                                       .id = ui_toolkit::Id::from("fleet-view-name"),
                                       .label = vorlinth_i18n::translate_current("보기 이름"),
                                       .width_mode = kestrune_ui_kit::WidthMode::Exact,
                                       .width = 180,
                                       .height = 28.0f,
                                       .error = fleet.naming_error.has_value()},
                                      theme);
    if (view_button(ui, theme, vorlinth_i18n::translate_current("저장"), true)) {
        if (fleet.naming_mode == NamingMode::Rename) {
            auto renamed = vorlinth_monitoring::rename_active_view(fleet.views, fleet.naming_text);
            if (renamed) {
                fleet.naming_mode = NamingMode::Closed;
                fleet.naming_error.reset();
            } else {
                // The message is kept as its own untranslated string and translated each time it
                // is drawn.
                fleet.naming_error = std::string(renamed.error());
            }
        } else if (fleet.naming_mode == NamingMode::SaveNew) {
            // The snapshot is built at the moment of saving, not when the naming row was opened,
            // so changes made to the view in between are part of the new one.
            auto saved = vorlinth_monitoring::save_new_view(fleet.views, fleet.naming_text,
                                                            vorlinth_monitoring::build_view_snapshot(monitoring));
            if (saved) {
                fleet.naming_mode = NamingMode::Closed;
                fleet.naming_error.reset();
            } else {
                fleet.naming_error = std::string(saved.error());
            }
        }
    }
    // The typed text may stay behind, because both menu entries that open this row set
    // `naming_text` again first.
    if (view_button(ui, theme, vorlinth_i18n::translate_current("취소"), true)) {
        fleet.naming_mode = NamingMode::Closed;
        fleet.naming_error.reset();
    }
}

// Shows the naming row while a name is being asked for and writes the preferences if that changed
// the view state. In Closed mode it takes no space at all.
void fleet_naming_row(DesktopApp& app, ui_toolkit::Ui& ui) {
    auto& monitoring = app.monitoring;
    if (monitoring.fleet.naming_mode == NamingMode::Closed) return;
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    // Must be taken before the row is drawn, since the button clicks change the state during
    // drawing.
    const auto before = vorlinth_monitoring::view_state_of(monitoring);
    const ui_toolkit::Rect row = ui.allocate({ui.available().width(), 32});
    ui.child(row, ui_toolkit::Id::from("fleet-view-name-row"), [&](ui_toolkit::Ui& inner) {
        inner.set_horizontal(true);
        inner.set_spacing(8);
        view_name_row(monitoring, inner, theme);
    });
    // Checked after the row has run, so an error from a click in this pass appears at once, and
    // one just cleared is already gone.
    if (const auto& error = monitoring.fleet.naming_error) {
        auto font = theme.font(12);
        font.color = palette.danger;
        const auto text = ui.layout(ui_toolkit::TextJob::simple(vorlinth_i18n::translate_current(*error), font));
        const ui_toolkit::Rect rect = ui.allocate(text->size);
        ui.painter().text(rect.min, text);
        ui.describe(ui.make_id("fleet-view-name-error"), ui_toolkit::AccessRole::Label,
                    vorlinth_i18n::translate_current(*error), rect);
    }
    // Comparing the two states covers both saving and renaming in one place, and passes that
    // change nothing do not write the preferences.
    if (vorlinth_monitoring::view_state_of(monitoring) != before) app.save_prefs();
}

}  // namespace vorlinth_desktop
