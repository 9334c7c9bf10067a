#include "vorlinth_desktop/sessions/session_row_actions.hpp"

#include <string>

#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_app_widgets::ButtonStyle;

constexpr float kRowButtonHeight = 28;
constexpr float kRowButtonGap = 6;

}  // namespace

std::pair<ui_toolkit::Response, ui_toolkit::Response> session_row_actions(ui_toolkit::Ui& ui, bool disconnect_enabled) {
    const bool was_horizontal = ui.horizontal();
    const float spacing = ui.spacing();
    ui.set_horizontal(true);
    ui.set_spacing(kRowButtonGap);
    const std::string open = vorlinth_i18n::translate_current("열기");
    const std::string disconnect = vorlinth_i18n::translate_current("연결 끊기");
    ui_toolkit::Response opened = vorlinth_app_widgets::icon_text_button(
        ui, ButtonStyle::Ghost, vorlinth_app_widgets::AppIcon::None, open, true, kRowButtonHeight);
    ui_toolkit::Response closed = vorlinth_app_widgets::icon_text_button(
        ui, ButtonStyle::Danger, vorlinth_app_widgets::AppIcon::None, disconnect, disconnect_enabled, kRowButtonHeight);
    if (!disconnect_enabled) ui.mark_access_disabled(closed.id);
    ui.set_horizontal(was_horizontal);
    ui.set_spacing(spacing);
    return {closed, opened};
}

float session_row_actions_width(ui_toolkit::Ui& ui) {
    const float open = vorlinth_app_widgets::icon_text_button_size(ui, false, vorlinth_i18n::translate_current("열기")).x;
    const float disconnect =
        vorlinth_app_widgets::icon_text_button_size(ui, false, vorlinth_i18n::translate_current("연결 끊기")).x;
    return open + kRowButtonGap + disconnect;
}

}  // namespace vorlinth_desktop
