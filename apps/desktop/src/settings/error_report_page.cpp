// The error-report page of the settings window.
#include "vorlinth_desktop/settings/error_report_page.hpp"

#include <string>

#include "kestrune_ui_kit/widgets/field.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/settings/settings_send_lists.hpp"
#include "kestrune_ui_kit/settings/small_widgets.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop/settings/about_page.hpp"
#include "vorlinth_desktop/settings/diagnostics_actions.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop/update/periphery_dialogs.hpp"
#include "vorlinth_diagnostics/report_builder.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace {

namespace error_report_kit = kestrune_ui_kit::settings;

std::string error_report_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

std::vector<std::string> error_report_translated(std::initializer_list<std::string_view> keys) {
    std::vector<std::string> out;
    for (const std::string_view key : keys)
        out.push_back(error_report_text(key));
    return out;
}

// A wrapped paragraph at the cursor, described under its own text.
void error_report_paragraph(ui_toolkit::Ui& ui, const std::string& text, ui_toolkit::TextFormat format, float lead = 0) {
    auto job = ui_toolkit::TextJob::simple(text, std::move(format));
    job.wrap_width = std::max(ui.available().width() - lead, 1.0f);
    auto galley = ui.layout(job);
    const ui_toolkit::Rect row = ui.allocate({ui.available().width(), galley->size.y});
    const ui_toolkit::Vec2 at{row.min.x + lead, row.min.y};
    ui.painter().text(at, galley);
    ui.describe(ui.make_id(text), ui_toolkit::AccessRole::Label, text, ui_toolkit::Rect::from_min_size(at, galley->size));
}

// The warning under the lists: a tinted box with the warning icon and the
// text in the warning colour.
void error_report_warning_note(ui_toolkit::Ui& ui, const error_report_kit::SettingsColors& colors,
                               const std::string& text) {
    constexpr float kPad = 10;
    constexpr float kIcon = 16;
    const ui_toolkit::Rect room = ui.available();
    auto job = ui_toolkit::TextJob::simple(text, {.size = 12.5f, .color = colors.warning});
    job.wrap_width = std::max(room.width() - 2 * kPad - kIcon - 8, 1.0f);
    auto galley = ui.layout(job);
    const ui_toolkit::Rect box = ui.allocate({room.width(), galley->size.y + 2 * kPad});
    auto painter = ui.painter();
    painter.rect(box, 6, colors.warning.faded(0.10f), {.width = 1, .color = colors.warning.faded(0.45f)});
    const ui_toolkit::Rect icon = ui_toolkit::Rect::from_min_size({box.min.x + kPad, box.min.y + kPad}, {kIcon, kIcon});
    kestrune_ui_kit::paint_icon(ui.ctx(), painter, icon, kestrune_ui_kit::Icon::Warning, colors.warning);
    const ui_toolkit::Vec2 at{icon.max.x + 8, box.min.y + kPad};
    painter.text(at, galley);
    ui.describe(ui.make_id(text), ui_toolkit::AccessRole::Label, text, ui_toolkit::Rect::from_min_size(at, galley->size));
}

// The automatic switch: greyed and shut while there is no consent.
void automatic_report_row(ui_toolkit::Ui& ui, const error_report_kit::SettingsColors& colors, bool consent,
                          bool& automatic) {
    const ui_toolkit::Rect room = ui.available();
    const ui_toolkit::Rect used = ui.child(room, ui.make_id("error-report-automatic"), [&](ui_toolkit::Ui& row) {
        if (!consent) {
            row.set_enabled(false);
            row.set_opacity(0.5f);
        }
        bool shown = automatic;
        if (error_report_kit::row(row, colors, error_report_text("자동 오류 보고"),
                                  error_report_text("작업이 실패하거나 앱이 비정상 종료하면 보고서를 대기열에 넣어 보냅니다"),
                                  shown)
                .control.changed &&
            consent)
            automatic = shown;
    });
    ui.allocate({room.width(), used.height()});
}

void collector_address_field(ui_toolkit::Ui& ui, const error_report_kit::SettingsColors& colors, std::string& input,
                             bool invalid) {
    ui.set_spacing(4);
    const std::string label = error_report_text("수집 API 주소");
    error_report_paragraph(ui, label, {.size = 12.5f, .color = colors.text});
    kestrune_ui_kit::TextField field{.text = input};
    field.id = ui_toolkit::Id::from("settings-error-report-endpoint");
    field.hint = std::string(vorlinth_diagnostics::default_report_endpoint());
    field.label = label;
    field.error = invalid;
    (void)kestrune_ui_kit::field::text_edit(ui, std::move(field), error_report_kit::widget_theme_of(colors));
    error_report_paragraph(ui,
                           error_report_text("비워 두면 기본 수집 주소로 보냅니다. 다른 수집 서버를 쓸 때만 HTTPS "
                                             "주소(/api/telemetry/v2/reports)를 넣으세요."),
                           {.size = 12, .color = colors.text_muted});
}

}  // namespace

QueueStatus queue_status_line(std::size_t queued, vorlinth_diagnostics::TelemetryReadiness readiness,
                              bool build_present, bool sending, const kestrune_ui_kit::Palette& palette) {
    using R = vorlinth_diagnostics::TelemetryReadiness;
    const auto language = vorlinth_i18n::current_language();
    const std::string count = std::to_string(queued);
    const bool any = queued > 0;
    // A status that says why nothing can be sent is the reason itself.
    const auto blocked = [](std::string text, ui_toolkit::Color color, bool clear) {
        return QueueStatus{text, color, false, clear, text};
    };
    if (readiness == R::Disabled)
        return {vorlinth_i18n::translate_fmt(language, "사용 안 함 · 보낼 보고서 {0}건", count), palette.text_faint,
                false, false, error_report_text("오류 보고 사용에 동의하면 보낼 수 있습니다")};
    if (sending) return blocked(error_report_text("보내는 중…"), palette.success, false);
    if (readiness == R::Ready && build_present)
        return {vorlinth_i18n::translate_fmt(language, "보낼 준비 됨 · 대기 중인 보고서 {0}건", count), palette.success,
                any, any, any ? std::string() : error_report_text("대기 중인 보고서가 없어 보낼 것이 없습니다")};
    if (readiness == R::Ready)
        return blocked(error_report_text("빌드 식별자가 없어 보낼 수 없습니다"), palette.warning, any);
    if (readiness == R::InvalidEndpoint)
        return blocked(error_report_text("수집 주소를 확인하세요"), palette.warning, any);
    return blocked(error_report_text("수집 주소를 기다리는 중"), palette.warning, any);
}

std::vector<std::string> sent_fields_list() {
    return error_report_translated(
        {"제품 버전", "빌드 식별자", "오류 코드", "작업 종류", "OS/CPU 범주", "정적 모듈 이름"});
}

std::vector<std::string> unsent_fields_list() {
    // A crash report sends its error log with its call path (the note below
    // says so): what is never sent are the session logs and the
    // backtraces of failed operations.
    return error_report_translated(
        {"호스트", "계정", "인증 정보", "명령", "원문 오류", "세션 · 터미널 로그", "작업 실패의 백트레이스"});
}

void small_note_label(ui_toolkit::Ui& ui, std::string_view text) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(text), {.size = 12.5f, .color = palette.text_muted}));
    const ui_toolkit::Rect at = ui.allocate(galley->size);
    ui.painter().text(at.min, galley);
}

void error_report_settings_page(DesktopApp& app, ui_toolkit::Ui& ui, SettingsUiState& state) {
    const error_report_kit::SettingsColors colors = settings_window_colors(ui.ctx());
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    vorlinth_diagnostics::TelemetrySettings& settings = app.diagnostics.settings;
    std::string& input = app.diagnostics.report_endpoint;
    const bool was_enabled = settings.enabled;
    const bool was_automatic = settings.automatic;
    const std::string was_input = input;

    error_report_kit::section_title(ui, colors, error_report_text("오류 보고"));
    bool consent = settings.enabled;
    const std::string consent_title = error_report_text("오류 보고 사용에 동의합니다");
    const std::string privacy = error_report_text("개인정보 처리방침");
    const auto theme = error_report_kit::widget_theme_of(colors);
    const auto consent_row = error_report_kit::item(
        ui, colors, consent_title,
        error_report_text("기본값은 꺼짐입니다. 보낼 내용은 미리보기로 확인할 수 있습니다."), privacy,
        error_report_kit::TextClick::Click,
        [&](ui_toolkit::Ui& area) { return kestrune_ui_kit::choice::toggle_switch(area, theme, consent, consent_title); },
        [&] { consent = !settings.enabled; });
    if (consent_row.link_clicked) {
        const std::string address = site_base() + std::string(kAboutPrivacyPath);
        if (const auto opened = app.periphery.services.system_ops->open(address); !opened)
            app.set_status(opened.error().message(), true);
    }
    if (consent != settings.enabled) {
        settings.enabled = consent;
        if (!consent) settings.automatic = false;
    }

    ui.add_space(6);
    (void)error_report_kit::send_lists(ui, colors, {error_report_text("보내는 것"), sent_fields_list()},
                                       {error_report_text("보내지 않는 것"), unsent_fields_list()});
    ui.add_space(10);
    error_report_warning_note(ui, colors,
                              error_report_text("비정상 종료 때는 오류 로그(메시지·위치·호출 경로)를 그대로 보냅니다. "
                                                "로그에 파일 경로가 들어 있을 수 있습니다."));
    ui.add_space(8);
    error_report_kit::divider(ui, colors);

    automatic_report_row(ui, colors, settings.enabled, settings.automatic);

    const auto readiness = settings.readiness();
    const std::size_t queued = queued_report_count(app);
    const bool build_present = vorlinth_diagnostics::desktop_build_info().has_value();
    const bool sending = app.error_report.manual.send_job != nullptr;
    const QueueStatus status = queue_status_line(queued, readiness, build_present, sending, palette);
    ui.add_space(14);
    const DiagnosticsRowAction action = diagnostics_action_row(ui, {.status = status.text,
                                                                    .status_color = status.color,
                                                                    .send_allowed = status.send_enabled,
                                                                    .clear_allowed = status.clear_enabled,
                                                                    .send_blocked = status.send_blocked});
    switch (action) {
        case DiagnosticsRowAction::Preview:
            prepare_report_preview(app);
            state.pending_confirm = SettingsConfirm::ReportPreview;
            break;
        case DiagnosticsRowAction::Send:
            start_manual_report(app, session_gui_context(ui));
            break;
        case DiagnosticsRowAction::ClearQueue:
            state.pending_confirm = SettingsConfirm::ClearReportQueue;
            break;
        case DiagnosticsRowAction::None:
            break;
    }
    report_action_result_line(ui, app.error_report.manual.shown_result);
    error_report_kit::note(ui, colors,
                           error_report_text("보고서는 설정 폴더에 최대 29일 머뭅니다. 동의를 끄면 보내지 않은 보고서를 "
                                             "지웁니다."));

    ui.add_space(12);
    (void)kestrune_ui_kit::disclosure_row_standard(ui, colors, "settings-error-report-advanced",
                                                   error_report_text("고급 · 수집 서버"),
                                                   state.error_report_advanced_open);
    if (state.error_report_advanced_open) {
        ui.add_space(4);
        const bool invalid = readiness == vorlinth_diagnostics::TelemetryReadiness::InvalidEndpoint;
        diagnostics_advanced_body(ui, [&](ui_toolkit::Ui& body) { collector_address_field(body, colors, input, invalid); });
    }

    if (settings.enabled != was_enabled || settings.automatic != was_automatic || input != was_input)
        save_error_report_settings(app);
}

}  // namespace vorlinth_desktop
