#include "vorlinth_desktop/settings/workspace_settings_pages.hpp"

#include <string>

#include <fmt/format.h>

#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/placement_rules_section.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop/settings/workspace_commands_section.hpp"
#include "vorlinth_desktop/settings/workspace_rows.hpp"
#include "vorlinth_desktop/workspace/monitor_preview.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_desktop/workspace/workspace_file_section.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

void workspace_settings_label(ui_toolkit::Ui& ui, std::string_view text, ui_toolkit::Color color, bool mono) {
    ui_toolkit::TextFormat format{.size = 12, .color = color};
    if (mono) format.family = ui_toolkit::monospace_family;
    auto job = ui_toolkit::TextJob::simple(std::string(text), format);
    job.wrap_width = ui.available().width();
    auto galley = ui.layout(job);
    const auto rect = ui.allocate({ui.available().width(), galley->size.y});
    ui.painter().text(rect.min, galley);
    ui.describe(ui.make_id(text), ui_toolkit::AccessRole::Label, std::string(text), rect);
}

std::string workspace_text(std::string_view korean) { return vorlinth_i18n::translate_current(korean); }

}  // namespace

void workspace_behaviour_section(DesktopApp& app, ui_toolkit::Ui& ui) {
    const kit_rows::SettingsColors colors = settings_window_colors(ui.ctx());
    TerminalWorkspace& workspace = app.workspace;
    (void)kit_rows::row(ui, colors, workspace_text("전체 일시 중지"),
                        workspace_text("작업 공간 창을 모두 잠시 끕니다. 세션과 배치는 그대로입니다."),
                        *workspace.pause_all);
    workspace_records::WorkspaceLayout& layout = workspace.settings.current;
    if (layout.arrangement == workspace_records::Arrangement::Grid)
        settings_item_split_coupling(ui, colors, workspace_text("분할선 조절"),
                                     workspace_text("2 × 2 배치에서 분할선을 함께 움직일지 정합니다."), layout);
    settings_item_open_terminal_placement(ui, colors, workspace_text("영역 채우기"),
                                          workspace_text("열린 터미널을 영역에 차례로 넣거나 모든 영역을 비웁니다."),
                                          app);
}

void workspace_windows_section(DesktopApp& app, ui_toolkit::Ui& ui, std::span<const ui_toolkit::PixelRect> monitors) {
    const kit_rows::SettingsColors colors = settings_window_colors(ui.ctx());
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    TerminalWorkspace& workspace = app.workspace;
    WorkspaceShared& shared = *workspace.shared;
    if (monitors.empty()) {
        workspace_settings_label(ui, workspace_text("운영체제에서 창을 이동하세요"), palette.text_muted, false);
    } else {
        (void)monitor_layout_preview(ui, monitors);
    }
    // The list is read before any row appends to the shared cells.
    const std::vector<WorkspaceWindowEntry> windows = shared.window_list;
    for (std::size_t n = 0; n < monitors.size(); ++n) {
        const ui_toolkit::PixelRect& monitor = monitors[n];
        const WorkspaceWindowRow row{.monitor = monitor,
                                     .window = window_on_monitor(windows, monitor),
                                     .current = workspace.id,
                                     .shared = shared,
                                     .focus_request = app.workspace_focus_request};
        settings_item_workspace_window(ui, colors, fmt::format("{} {}", workspace_text("모니터"), n + 1),
                                       fmt::format("{} × {}", monitor.width, monitor.height), row);
    }
    settings_item_new_workspace_window(ui, colors, workspace_text("새 작업 공간 창"),
                                       workspace_text("다른 모니터에 둘 작업 공간 창을 하나 더 엽니다."),
                                       shared.new_window_requests);
    settings_item_move_workspace_window(ui, colors, workspace_text("창 옮기기"), app);
    const auto& point = workspace.settings.current.monitor;
    if (!point) return;
    if (const auto monitor = monitor_holding(monitors, *point)) {
        settings_item_restore_window_monitor(ui, colors, workspace_text("지정 모니터로 복원"), *monitor);
    } else {
        workspace_settings_label(ui, workspace_text("지정 모니터 없음"), palette.text_muted, false);
    }
}

void workspace_settings_page_body(const WorkspaceSettingsEnv& env, ui_toolkit::Ui& ui) {
    const auto& palette = env.palette;
    const TerminalWorkspace& workspace = env.app.workspace;
    if (env.page == 0) {
        workspace_behaviour_section(env.app, ui);
    } else if (env.page == 1) {
        workspace_settings_label(ui, workspace_text("작업 공간을 띄울 모니터와 창을 정합니다."), palette.text_muted,
                                 false);
        workspace_windows_section(env.app, ui, env.monitors);
    } else if (env.page == 2 && !workspace.id.is_nil()) {
        workspace_settings_label(ui, workspace_text("구성 파일은 본 창의 작업 공간 설정에서 다룹니다."),
                                 palette.text_muted, false);
    } else if (env.page == 2) {
        workspace_file_section(env.app, ui);
    } else if (env.page == 3) {
        placement_rules_section(env.app, ui);
    } else if (env.page == 4) {
        workspace_commands_section(env.app, ui);
    }
    if (workspace.status_message) {
        ui.add_space(8);
        // The page's muted text: the text colour meant for accent fills
        // would vanish on the page's background.
        workspace_settings_label(ui, workspace_text(*workspace.status_message), palette.text_muted, false);
    }
}

}  // namespace vorlinth_desktop
