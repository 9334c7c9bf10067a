// The workspace canvas's small pieces.
#include "vorlinth_desktop/workspace/canvas_pieces.hpp"

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_workspace/area_cells.hpp"

namespace vorlinth_desktop {

bool publish_grid_size(const vorlinth_ssh::TerminalSizeSender& channel, std::uint32_t rows, std::uint32_t columns) {
    if (rows == 0 || columns == 0) return false;
    return channel.publish({.columns = columns, .rows = rows});
}

bool publish_terminal_size(vorlinth_sessions::TerminalSession& session) {
    if (!session.connection) return false;
    return publish_grid_size(session.connection->size, session.screen.rows(), session.screen.cols());
}

bool session_accepts_input(const TerminalWorkspace& workspace, const vorlinth_domain::Uuid& session) {
    return vorlinth_workspace::slots_accept_input(workspace.slots, workspace.focused_area, session);
}

void empty_area_hint(ui_toolkit::Ui& ui, ui_toolkit::Rect area, bool tool_panel_open) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const std::string_view text = tool_panel_open ? "오른쪽 목록에서 두 번 누르거나 끌어다 놓으세요"
                                                  : "세션 탭을 끌어다 놓거나 도구 패널에서 고르세요";
    auto galley = ui.layout(
        ui_toolkit::TextJob::simple(vorlinth_i18n::translate_current(text), {.size = 13, .color = palette.text_muted}));
    const ui_toolkit::Vec2 c = area.center();
    ui.painter().text({c.x - galley->size.x / 2, c.y - galley->size.y / 2}, galley);
}

ui_toolkit::Response area_menu_button(ui_toolkit::Ui& ui, bool menu_open) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect square = ui.allocate({22, 22});
    const ui_toolkit::Response r = ui.interact(square, ui.next_auto_id(), ui_toolkit::Sense::clickable());
    auto painter = ui.painter();
    if (r.hovered) painter.rect(square, 4, palette.bg_hover);
    const ui_toolkit::Vec2 c = square.center();
    for (const float dx : {-5.0f, 0.0f, 5.0f})
        painter.circle({c.x + dx, c.y}, 1.4f, palette.text_muted);
    // The menu opens just below the button, where the tooltip would cover its first item.
    if (!menu_open)
        kestrune_ui_kit::hover_tooltip(ui, r, kestrune_ui_kit::widget_theme(palette),
                                       vorlinth_i18n::translate_current("메뉴"));
    return r;
}

}  // namespace vorlinth_desktop
