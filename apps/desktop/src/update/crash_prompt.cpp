// The crash report prompt.
#include "vorlinth_desktop/update/crash_prompt.hpp"

#include <algorithm>

#include "kestrune_ui_kit/dialogs/crash_dialog.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

}  // namespace

CrashDecision crash_decision(const kestrune_ui_kit::dialog::DialogResponse& response, bool auto_send) {
    if (response.chosen == 1u) return auto_send ? CrashDecision::SendAlways : CrashDecision::Send;
    if (response.chosen == 0u) return CrashDecision::DontSend;
    if (response.close_requested) return CrashDecision::Later;
    return CrashDecision::Undecided;
}

CrashDecision show_crash_prompt(ui_toolkit::Ui& ui, CrashPromptState& state) {
    if (!state.log) return CrashDecision::Undecided;
    using kestrune_ui_kit::dialog::ButtonRole;
    using kestrune_ui_kit::dialog::DialogButton;
    const kestrune_ui_kit::crash_dialog::CrashDialogTexts texts{
        .title = vorlinth_i18n::translate_current("지난번에 비정상 종료되었습니다"),
        .message = vorlinth_i18n::translate_current(
            "비정상 종료 때는 오류 로그(메시지·위치·호출 경로)를 그대로 보냅니다. 로그에 파일 경로가 "
            "들어 있을 수 있습니다."),
        .send = vorlinth_i18n::translate_current("보내기"),
        .dont_send = vorlinth_i18n::translate_current("보내지 않기"),
        .auto_send = vorlinth_i18n::translate_current("앞으로 자동으로 보내기"),
        .frame_note = vorlinth_i18n::translate_current("나중에 (Esc)")};
    const ui_toolkit::Id id = ui_toolkit::Id::from("kestrune_ui_kit::crash_dialog");
    kestrune_ui_kit::dialog::DialogOptions options;
    options.id = id;
    options.head = {.title = texts.title, .subtitle = {}, .close_label = texts.frame_note};
    options.head.title_icon = [&ctx = ui.ctx()](ui_toolkit::Painter& painter, ui_toolkit::Rect rect,
                                                ui_toolkit::Color color) {
        const float stroke = std::min(rect.width(), rect.height()) >= 17.5f ? 1.5f : 1.2f;
        kestrune_ui_kit::paint_icon_styled(ctx, painter, rect, kestrune_ui_kit::Icon::Warning, color,
                                           {.grid_width = 2, .min_width = stroke, .max_width = stroke});
    };
    options.buttons = {DialogButton{.label = texts.dont_send,
                                    .id = id.with("dont_send"),
                                    .kind = kestrune_ui_kit::ButtonKind::Secondary,
                                    .role = ButtonRole::Trailing},
                       DialogButton{.label = texts.send,
                                    .id = id.with("send"),
                                    .kind = kestrune_ui_kit::ButtonKind::Primary,
                                    .role = ButtonRole::Submit}};
    options.width = 560;
    kestrune_ui_kit::dialog::DialogStyle style{};
    style.body_gap = 8;
    style.head_right = 10;
    options.style = style;
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto response = kestrune_ui_kit::dialog::open(ui, options, theme, [&](ui_toolkit::Ui& body) {
        kestrune_ui_kit::crash_dialog::body(body, theme, texts, *state.log, state.auto_send);
    });
    return crash_decision(response, state.auto_send);
}

}  // namespace vorlinth_desktop
