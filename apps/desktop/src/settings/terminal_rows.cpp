// The terminal page's rows that carry a control of their own, each a
// generic settings row.
#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/font_controls.hpp"
#include "vorlinth_app_widgets/terminal_choices.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/frame/frame_intake.hpp"
#include "vorlinth_desktop/settings/terminal_page.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kTerminalRowComboWidth = 140;
constexpr float kTerminalRowFontWidth = 220;
constexpr float kTerminalRowFieldWidth = 140;

// The response a row measures a control by when the control reports a bool.
ui_toolkit::Response terminal_row_response(ui_toolkit::Vec2 at, ui_toolkit::Vec2 size, bool changed) {
    ui_toolkit::Response response;
    response.rect = ui_toolkit::Rect::from_min_size(at, size);
    response.changed = changed;
    return response;
}

kit_rows::ItemResponse terminal_row(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                    std::string_view title, std::string_view description,
                                    const kit_rows::ItemControl& control) {
    return kit_rows::item(ui, colors, title, description, std::nullopt, kit_rows::TextClick::HoverOnly, control);
}

}  // namespace

kit_rows::ItemResponse settings_item_admin_terminal(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                    std::string_view title, std::string_view description,
                                                    bool& requested) {
    return terminal_row(ui, colors, title, description, [&](ui_toolkit::Ui& area) {
        auto button = vorlinth_app_widgets::icon_text_button(area, vorlinth_app_widgets::ButtonStyle::Secondary,
                                                             vorlinth_app_widgets::AppIcon::Lock,
                                                             vorlinth_i18n::translate_current("열기"), true, 28);
        if (button.clicked) requested = true;
        return button;
    });
}

kit_rows::ItemResponse settings_item_term_cursor(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                 std::string_view title, std::string_view description,
                                                 vorlinth_desktop_prefs::TermCursorPref& cursor) {
    return terminal_row(ui, colors, title, description, [&](ui_toolkit::Ui& area) {
        const auto at = area.available().min;
        const bool changed =
            vorlinth_app_widgets::terminal_cursor_combo(area, "settings-term-cursor", kTerminalRowComboWidth, cursor);
        return terminal_row_response(at, {kTerminalRowComboWidth, 34}, changed);
    });
}

kit_rows::ItemResponse settings_item_term_effect(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                 std::string_view title, std::string_view description,
                                                 vorlinth_desktop_prefs::TermEffectPref& effect) {
    return terminal_row(ui, colors, title, description, [&](ui_toolkit::Ui& area) {
        const auto at = area.available().min;
        const bool changed =
            vorlinth_app_widgets::terminal_effect_combo(area, "settings-term-effect", kTerminalRowComboWidth, effect);
        return terminal_row_response(at, {kTerminalRowComboWidth, 34}, changed);
    });
}

kit_rows::ItemResponse settings_item_term_font(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                               std::string_view title, DesktopApp& app) {
    auto& family = app.session_registry.terminal.font_family;
    return terminal_row(ui, colors, title, "", [&](ui_toolkit::Ui& area) {
        const auto at = area.available().min;
        const bool changed = vorlinth_app_widgets::show_mono_font_picker(
            area, "settings-term-font", kTerminalRowFontWidth, family,
            vorlinth_app_widgets::mono_font_choices(app.intake.terminal_fonts));
        // Only a new choice is installed: the same family again costs nothing.
        if (changed) request_terminal_font(app.intake, area, family);
        return terminal_row_response(at, {kTerminalRowFontWidth, 34}, changed);
    });
}

kit_rows::ItemResponse settings_item_term_font_size(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                    std::string_view title, float& size) {
    return terminal_row(ui, colors, title, "", [&](ui_toolkit::Ui& area) {
        const auto at = area.available().min;
        const float before = size;
        vorlinth_app_widgets::show_font_size_stepper(area, size);
        return terminal_row_response(at, {104, 32}, size != before);
    });
}

kit_rows::ItemResponse settings_item_term_scrollback(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                     std::string_view title, std::string_view description,
                                                     std::uint32_t& scrollback) {
    return terminal_row(ui, colors, title, description, [&](ui_toolkit::Ui& area) {
        double lines = scrollback;
        ui_toolkit::Response response;
        const ui_toolkit::Rect box = ui_toolkit::Rect::from_min_size(area.available().min, {kTerminalRowFieldWidth, 34});
        const ui_toolkit::Rect used = area.child(box, area.make_id("settings_term_scrollback"), [&](ui_toolkit::Ui& field) {
            auto out = kestrune_ui_kit::field::number_f64(field, kit_rows::widget_theme_of(colors),
                                                          field.make_id("settings_term_scrollback"), lines,
                                                          {0, kTerminalScrollbackFieldMax},
                                                          vorlinth_i18n::translate_current("스크롤백 줄 수"));
            response = out.response;
            response.changed = out.changed;
        });
        // The field's own width, so that it lines up with the other rows' controls.
        area.allocate({std::max(used.width(), 1.0f), box.height()});
        if (response.changed) scrollback = scrollback_from_field(lines);
        return response;
    });
}

kit_rows::ItemResponse settings_item_term_type(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                               std::string_view title) {
    return terminal_row(ui, colors, title, "", [&](ui_toolkit::Ui& area) {
        auto galley = area.layout(ui_toolkit::TextJob::simple(
            "xterm-256color", {.family = ui_toolkit::monospace_family, .size = 12, .color = colors.text_muted}));
        const ui_toolkit::Rect rect = area.allocate({galley->size.x, 34});
        area.painter().text({rect.min.x, rect.center().y - galley->size.y / 2}, galley);
        area.describe(area.make_id("settings-term-type"), ui_toolkit::AccessRole::Label, "xterm-256color", rect);
        return terminal_row_response(rect.min, rect.size(), false);
    });
}

kit_rows::ItemResponse settings_item_keepalive(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                               std::string_view title, std::string_view description) {
    return terminal_row(ui, colors, title, description, [](ui_toolkit::Ui&) { return ui_toolkit::Response{}; });
}

kit_rows::ItemResponse settings_item_monitor_history(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                     std::string_view title, std::string_view description,
                                                     vorlinth_monitoring::HistoryStore& history) {
    return terminal_row(ui, colors, title, description, [&](ui_toolkit::Ui& area) {
        auto button = vorlinth_app_widgets::icon_text_button(area, vorlinth_app_widgets::ButtonStyle::Secondary,
                                                             vorlinth_app_widgets::AppIcon::Trash,
                                                             vorlinth_i18n::translate_current("지우기"), true, 28);
        if (button.clicked) history.clear_monitor_history();
        return button;
    });
}

}  // namespace vorlinth_desktop
