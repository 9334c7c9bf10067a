// The terminal page of the settings window: monitoring, behaviour,
// appearance, font and session sections.
#include "vorlinth_desktop/settings/terminal_page.hpp"

#include <array>

#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "vorlinth_app_widgets/theme_preset_picker.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop/settings/terminal_theme_choices.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

std::string terminal_page_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// A plain line of the page in the given colour.
void terminal_page_label(ui_toolkit::Ui& ui, std::string_view text, ui_toolkit::Color color, ui_toolkit::Id id) {
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(text), {.size = 13, .color = color}));
    const ui_toolkit::Rect rect = ui.allocate({ui.available().width(), galley->size.y});
    ui.painter().text(rect.min, galley);
    ui.describe(id, ui_toolkit::AccessRole::Label, std::string(text), rect);
}

}  // namespace

std::uint8_t normalised_threshold(std::uint8_t percent) {
    return std::clamp<std::uint8_t>(percent, 1, 100);
}

std::uint8_t threshold_from_field(double value) {
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    return static_cast<std::uint8_t>(std::lround(value));
}

std::uint32_t scrollback_from_field(double value) {
    const double rounded = std::round(value);
    if (!(rounded > 0)) return 0;
    if (rounded >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(rounded);
}

void monitoring_threshold_fields(ui_toolkit::Ui& ui, std::uint8_t& cpu, std::uint8_t& memory, std::uint8_t& disk) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const std::array<std::pair<std::string, std::uint8_t*>, 3> fields{
        {{"CPU", &cpu}, {"RAM", &memory}, {terminal_page_text("디스크"), &disk}}};
    const ui_toolkit::Rect row = ui.allocate({ui.available().width(), 34});
    ui.child(row, ui.make_id("monitoring-thresholds"), [&](ui_toolkit::Ui& line) {
        line.set_horizontal(true);
        line.set_spacing(8);
        for (const auto& [label, value] : fields) {
            auto galley = line.layout(ui_toolkit::TextJob::simple(label, {.size = 13, .color = palette.text}));
            const ui_toolkit::Rect cell = line.allocate({galley->size.x, 34});
            line.painter().text({cell.min.x, cell.center().y - galley->size.y / 2}, galley);
            double number = *value;
            ui_toolkit::Rect field = ui_toolkit::Rect::from_min_size(line.available().min, {72, 34});
            line.child(field, line.make_id("monitoring-threshold").with(label), [&](ui_toolkit::Ui& box) {
                if (kestrune_ui_kit::field::number_f64(box, theme, box.make_id("value"), number, {1, 100}, label)
                        .changed)
                    *value = threshold_from_field(number);
            });
            line.allocate({72, 34});
            line.add_space(8);
        }
    });
    cpu = normalised_threshold(cpu);
    memory = normalised_threshold(memory);
    disk = normalised_threshold(disk);
}

void monitoring_settings_section(ui_toolkit::Ui& ui, vorlinth_monitoring::MonitoringState& monitoring) {
    const kit_rows::SettingsColors colors = settings_window_colors(ui.ctx());
    auto& preferences = monitoring.preferences;
    kit_rows::section_title(ui, colors, terminal_page_text("서버 모니터링"));
    terminal_page_label(ui, terminal_page_text("주의 기준 (%)"), colors.text, ui.make_id("monitoring-threshold-caption"));
    monitoring_threshold_fields(ui, preferences.policy.cpu, preferences.policy.memory, preferences.policy.disk);
    terminal_page_label(ui, "CPU / RAM: 3 \u00d7 \u00b7 Disk: 1 \u00d7", colors.text_faint,
                        ui.make_id("monitoring-threshold-rules"));
    const bool history_before = preferences.history;
    kit_rows::row(ui, colors, terminal_page_text("24시간 기록 저장"),
                  terminal_page_text(
                      "수집 중인 호스트의 1분 평균(CPU · 메모리 · 디스크 · 네트워크)을 이 기기에만 24시간 남깁니다"),
                  preferences.history);
    // Without stored history the dashboard goes back to its live range.
    if (history_before && !preferences.history) monitoring.history_range = 0;
    settings_item_monitor_history(
        ui, colors, terminal_page_text("모니터링 기록 지우기"),
        terminal_page_text("이 기기에 남긴 24시간 기록을 모두 지웁니다. 지금 수집 중인 값은 그대로입니다."),
        monitoring.history_store);
}

void terminal_settings_page(DesktopApp& app, ui_toolkit::Ui& ui) {
    const kit_rows::SettingsColors colors = settings_window_colors(ui.ctx());
    auto& terminal = app.session_registry.terminal;
    const auto text = terminal_page_text;

    monitoring_settings_section(ui, app.monitoring);
    ui.add_space(12);

    kit_rows::section_title(ui, colors, text("동작"));
    kit_rows::row(ui, colors, text("연결 끊기 전 확인"), "", terminal.confirm_disconnect);
    kit_rows::row(ui, colors, text("여러 줄 붙여넣기 전 확인"),
                  text("줄마다 명령이 바로 실행될 수 있어 보내기 전에 내용을 보여 줍니다"),
                  terminal.confirm_multiline_paste);
    kit_rows::row(ui, colors, text("드래그로 선택하면 복사"), text("끄면 선택 후 Ctrl+Shift+C 로 복사합니다"),
                  terminal.copy_on_select);
    kit_rows::row(ui, colors, text("명령 줄 끝에 복사 아이콘"),
                  text("명령을 친 줄 끝의 아이콘이나 Ctrl+Shift+L 로 그 명령을 복사합니다"), terminal.command_copy);
    kit_rows::row(ui, colors, text("터미널 스크롤 이동 버튼 표시"), "", terminal.scroll_buttons);
    kit_rows::row(ui, colors, text("굵은 글자를 밝은 색으로"), "", terminal.bright_bold);
    kit_rows::row(ui, colors, text("키워드 강조"),
                  text("기본색 출력의 error · warning · ok · info 를 색으로 표시합니다"), terminal.keyword_highlight);
    kit_rows::row(ui, colors, text("끊기면 자동 재연결"),
                  text("접속 오류 뒤 5초 간격으로 최대 3회 다시 시도합니다 (호스트 키 확인은 제외)"),
                  terminal.auto_reconnect);
    kit_rows::row(ui, colors, text("입력이 없으면 화면 보호기 시작"),
                  text("5분 동안 입력이 없으면 글자 비를 보여 줍니다. 아무 키나 누르면 돌아옵니다."),
                  terminal.saver_on_idle);
    kit_rows::row(ui, colors, text("다시 연결할 때 이전 출력 표시"),
                  text("이전 출력을 화면에만 복원하고 새 연결 출력을 이어 표시합니다"), terminal.reconnect_history);
    settings_item_admin_terminal(
        ui, colors, text("관리자 터미널"),
        text("pkexec 인증 뒤 관리자(root) 셸을 탭으로 엽니다. 이 컴퓨터의 다른 프로그램이 앱을 거쳐 그 셸을 다룰 수 "
             "있으니 다 쓰면 탭을 닫으세요."),
        app.admin_terminal_requested);

    kit_rows::section_title(ui, colors, text("모양"));
    settings_item_term_type(ui, colors, text("터미널 에뮬레이션 종류"));
    settings_item_term_cursor(ui, colors, text("커서 모양"), "", terminal.cursor);
    settings_item_term_effect(ui, colors, text("연출 효과"),
                              text("화면만 바뀌며 선택 · 복사 · 입력에는 영향이 없습니다."), terminal.effect);
    kit_rows::row(ui, colors, text("연출 효과음"),
                  text("장면 · 작전 모드 · 화면 보호기와 터미널 효과의 타자 소리를 들려줍니다. 잠금 화면에서는 "
                       "울리지 않습니다."),
                  terminal.effect_sound);
    ui.add_space(12);
    kestrune_ui_kit::field::label(ui, kit_rows::widget_theme_of(colors), text("터미널 테마"));
    const auto choices = terminal_theme_pref_label(text("기본 어두움"), terminal, colors.dark, false);
    const std::uint8_t picked = vorlinth_app_widgets::choose_terminal_theme_pref(
        ui, terminal.theme_catalog_id, static_cast<std::uint8_t>(terminal.theme), choices,
        "terminal-theme-catalog-search", false);
    if (picked <= static_cast<std::uint8_t>(vorlinth_desktop_prefs::TermThemePref::System))
        terminal.theme = static_cast<vorlinth_desktop_prefs::TermThemePref>(picked);

    kit_rows::section_title(ui, colors, text("글꼴"));
    settings_item_term_font(ui, colors, text("고정폭 글꼴"), app);
    settings_item_term_font_size(ui, colors, text("글자 크기"), terminal.font_size);

    kit_rows::section_title(ui, colors, text("세션"));
    settings_item_term_scrollback(ui, colors, text("스크롤백 줄 수"), text("새로 여는 세션부터 적용됩니다"),
                                  terminal.scrollback);
    settings_item_keepalive(
        ui, colors, text("연결 유지(Keepalive)"),
        vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                     "{0}초 간격으로 keepalive 를 보내고 {1}회 무응답이면 연결을 끊습니다. 보안 "
                                     "정책상 고정값입니다.",
                                     std::to_string(kTerminalKeepaliveSeconds),
                                     std::to_string(kTerminalKeepaliveMisses)));
}

void serve_admin_terminal_request(DesktopApp& app, ui_toolkit::Ui& ui) {
    if (!std::exchange(app.admin_terminal_requested, false)) return;
    open_local_session(app, ui, true);
}

}  // namespace vorlinth_desktop
