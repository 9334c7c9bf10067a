#pragma once

#include <functional>
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// The triggers page's colours, built once a frame from the palette and
// handed to every pane.
struct TriggerPageColors {
    std::function<ui_toolkit::TextFormat(float)> bold;
    ui_toolkit::Color surface, sunken, hover, border, control_border, divider;
    ui_toolkit::Color text, secondary, muted;
    ui_toolkit::Color accent, accent_fill, selection, on_accent;
    ui_toolkit::Color danger, success, warning;
    bool dark = false;
};
TriggerPageColors trigger_page_colors(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette);

// The triggers page, every frame while it is the current page: the header
// with its toolbar, the line saying why the rules came switched off and
// unapproved (a rule file others could change), the save error line, the
// rule table (or the full history, or an import preview), the editor pane
// and the recent runs. Any change of the rules made in the frame is written
// at its end.
void show_triggers_page(ui_toolkit::Ui& ui, DesktopApp& app);

// That line; {0} names the file and why others could change it.
inline constexpr std::string_view kUntrustedRulesNotice =
    "트리거 규칙 파일을 다른 사용자가 바꿀 수 있어 모든 규칙을 끄고 스크립트 승인과 해석기 설정을 지웠습니다. "
    "규칙을 확인한 뒤 다시 켜고 승인하세요: {0}";

// The editor pane while no rule is selected: how the page is used.
void show_trigger_usage(ui_toolkit::Ui& ui, const TriggerPageColors& colors);

// A heading of the page's panes: 13 points in the main text colour, a
// hairline to the right of the title when there is room.
void trigger_section_heading(ui_toolkit::Ui& ui, const TriggerPageColors& colors, std::string_view text);

}  // namespace vorlinth_desktop
